#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The rules of the file dialog module mComCTL, without a window.
namespace monitor {

/// The wildcard the toolkit's file dialog takes for a filter of "description|pattern" pairs:
/// the same text, except that the pattern "*.*" becomes "*", which also shows the files
/// without a dot.
std::string wildcardOfFilter(std::string_view filter);

/// The file dialog's record: what the last preparation set, kept for the whole run.
struct FileDialogRecord {
  bool prepared = false;
  bool mustExist = false;
  bool multiple = false;
  std::string title;
  std::string wildcard;
  std::string folder;
  std::string file;
};

/// A preparation of the record: mode "A" (open) asks for a file that exists and offers no
/// name; any other mode (save) offers the initial file's name. An empty initial folder keeps
/// the one of the preparation before.
void prepareFileDialog(FileDialogRecord& record, std::string_view mode, std::string_view title,
                       std::string_view filter, std::string_view folder, std::string_view file, bool multiple);

/// What the dialog returns: nothing (cancelled), one path, or the folder followed by the
/// names of several files.
using ResultadoDialogo = std::variant<std::monostate, std::string, std::vector<std::string>>;

/// The result of the paths chosen in the dialog (all in one folder).
ResultadoDialogo resultOfPaths(const std::vector<std::string>& paths);

}  // namespace monitor
