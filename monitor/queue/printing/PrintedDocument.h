#pragma once

#include <string>
#include <vector>

// A print job as it is laid out: texts placed on pages in twips (1/1440 inch), measured
// from the top left corner of the page's printable area.
namespace monitor {

/// A font as the printing routines name it: a family ("Arial"), a size in points and styles.
struct PrintFont {
  std::string name = "Arial";
  double points = 10;
  bool bold = false;
  bool underline = false;
  bool italic = false;

  friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

/// One text placed on a page: its top left corner in twips.
struct PrintedText {
  std::string text;  // UTF-8, one line
  PrintFont font;
  double x = 0;
  double y = 0;
};

struct PrintedPage {
  std::vector<PrintedText> texts;
};

/// Width and height in twips.
struct PrintArea {
  double width = 0;
  double height = 0;
};

/// What a finished job hands to its destination.
struct PrintedDocument {
  std::string name;    // the job's name, as a printer queue shows it
  bool landscape = false;
  std::vector<PrintedPage> pages;
};

}  // namespace monitor
