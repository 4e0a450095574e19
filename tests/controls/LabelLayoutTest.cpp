/*
 * Checks LayoutLabel's line breaking and placement against a fixed-width measure, so every
 * expected position can be worked out by hand. One table covers line feeds, spaces, wrapping,
 * breaks inside words and clipping to the box height. A second test shows that the line pitch
 * comes from the tallest unwrapped line.
 */
#include "suite/controls/DrawLabel.h"

#include <gtest/gtest.h>

namespace {

// Every character is 10 pixels wide; a text is 20 pixels high.
wxSize fixedWidth(const wxString& text) { return wxSize(10 * static_cast<int>(text.length()), text.empty() ? 0 : 20); }

// One case of the table: its name is printed on failure, its text is UTF-8, and the expected lines
// are listed in drawing order.
struct Row {
  const char* name;
  const char* text;
  wxRect box;
  std::vector<LabelLine> expected;
};

// Renders lines as "text"@(x,y), so a failed comparison prints both whole layouts rather than one
// mismatched field.
std::string describe(const std::vector<LabelLine>& lines) {
  std::string out;
  for (const LabelLine& line : lines) {
    out.append("\"").append(line.text.utf8_str()).append("\"@(");
    out.append(std::to_string(line.at.x)).append(",").append(std::to_string(line.at.y)).append(") ");
  }
  return out;
}

}  // namespace

TEST(LabelLayout, BreaksAndPlacesLinesAsTheControlsDrawThem) {
  // Worked example: "A\n\nB" gives two 20-pixel lines, 40 in all, so in a 100-pixel box the first
  // starts at (100 − 40) / 2 = 30, and each 10-pixel line sits at x (100 − 10) / 2 = 45;
  // "ABCDEFGHIJKL" in 50 pixels gives three lines starting at y 20, with "KL" at x 15; a 10-pixel
  // character in a 5-pixel box gives (5 − 10) / 2 = −2; five lines in 50 pixels show only two
  // whole ones, starting at (50 − 40) / 2 = 5.
  const std::vector<Row> rows = {
      {"empty text draws nothing", "", wxRect(0, 0, 100, 100), {}},
      {"line feeds alone draw nothing", "\n\n\n", wxRect(0, 0, 100, 100), {}},
      {"a run of line feeds is one break", "A\n\nB", wxRect(0, 0, 100, 100), {{"A", {45, 30}}, {"B", {45, 50}}}},
      {"a carriage return stays in its line", "A\rB", wxRect(0, 0, 100, 20), {{"A\rB", {35, 0}}}},
      {"the box's corner offsets every line", "AB", wxRect(10, 5, 100, 40), {{"AB", {50, 15}}}},
      {"a line that fits keeps its spaces", "A  B", wxRect(0, 0, 40, 20), {{"A  B", {0, 0}}}},
      {"words wrap after their space",
       "ONE TWO THREE",
       wxRect(0, 0, 80, 40),
       {{"ONE TWO ", {0, 0}}, {"THREE", {15, 20}}}},
      {"a space after a space is a piece of its own",
       "AAAA  BBBB",
       wxRect(0, 0, 55, 40),
       {{"AAAA ", {2, 0}}, {" BBBB", {2, 20}}}},
      {"spaces after the first trailing one make no piece",
       "AA BB   ",
       wxRect(0, 0, 40, 40),
       {{"AA ", {5, 0}}, {"BB ", {5, 20}}}},
      {"an over-wide word breaks between characters, first segment full",
       "ABCDEFGHIJKL",
       wxRect(0, 0, 50, 100),
       {{"ABCDE", {0, 20}}, {"FGHIJ", {0, 40}}, {"KL", {15, 60}}}},
      {"a character wider than the box is centred on the box",
       "AB",
       wxRect(0, 0, 5, 40),
       {{"A", {-2, 0}}, {"B", {-2, 20}}}},
      {"a box lower than a line draws nothing", "A", wxRect(0, 0, 100, 19), {}},
      {"two and a half lines of five show two, a quarter line above",
       "1\n2\n3\n4\n5",
       wxRect(0, 0, 100, 50),
       {{"1", {45, 5}}, {"2", {45, 25}}}},
  };
  for (const Row& row : rows) {
    const std::vector<LabelLine> laidOut = LayoutLabel(wxString::FromUTF8(row.text), row.box, fixedWidth);
    EXPECT_EQ(describe(laidOut), describe(row.expected)) << row.name;
  }
}

TEST(LabelLayout, LinePitchIsTheTallestUnwrappedLine) {
  // The second line is taller; pieces of wrapped lines are not measured for height.
  const TextMeasure measure = [](const wxString& text) {
    // Only text starting with "T" is 30 high, so only "TALL" sets the taller pitch.
    return wxSize(10 * static_cast<int>(text.length()), text.StartsWith("T") ? 30 : 20);
  };
  // Two lines at a 30-pixel pitch fill the 60-pixel box exactly, so the first line sits at y 0 and
  // the second at 30, not 20.
  const std::vector<LabelLine> lines = LayoutLabel("ab\nTALL", wxRect(0, 0, 100, 60), measure);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at.y, 0);
  EXPECT_EQ(lines[1].at.y, 30);
}
