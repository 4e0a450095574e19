/*
 * Exports a grid of up to six rows of one to six UTF-8 cells with csvText. It aborts unless the
 * text starts with the UTF-8 byte order mark, is valid UTF-8 and holds no euro sign. The leftover
 * fuzz bytes then go through QuitarEuro alone, with the same euro check.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/foundation/CsvExport.h"
#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"

namespace {

class FuzzGrid : public GridSource {
 public:
  std::vector<std::vector<std::string>> cells;
  int rowCount() const override { return static_cast<int>(cells.size()); }
  // The column count comes from the first row; every row here is built with the same width.
  int columnCount() const override { return cells.empty() ? 0 : static_cast<int>(cells.front().size()); }
  std::string cellText(int row, int column) const override { return cells[row][column]; }
};

std::string json(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      quoted += platform::formatC("\\u%04x", static_cast<unsigned>(c));
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

// With FUZZ_OUTPUT_DIR set, each grid's export and its cells (as JSON) go there, numbered, for
// python's csv to read back (check-CsvExport.py).
void keepForTheCheck(const FuzzGrid& grid, const std::string& text) {
  const char* folder = std::getenv("FUZZ_OUTPUT_DIR");
  if (!folder) return;
  // The counter lasts for the whole process, so the files are named 1.csv, 1.json, 2.csv and so
  // on.
  static int written = 0;
  const std::filesystem::path base = std::filesystem::path(folder) / std::to_string(++written);
  std::ofstream(base.string() + ".csv", std::ios::binary) << text;
  std::string rows = "[";
  for (const std::vector<std::string>& row : grid.cells) {
    // rows is only "[" before the first row, so one row {"a","b"} gives [["a","b"]], and no rows
    // give [].
    rows += rows.size() > 1 ? ",[" : "[";
    for (std::size_t column = 0; column < row.size(); ++column) rows += (column > 0 ? "," : "") + json(row[column]);
    rows += "]";
  }
  std::ofstream(base.string() + ".json", std::ios::binary) << rows << "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzGrid grid;
  const int rows = input.ConsumeIntegralInRange(0, 6);
  const int columns = input.ConsumeIntegralInRange(1, 6);
  for (int row = 0; row < rows; ++row) {
    grid.cells.emplace_back();
    for (int column = 0; column < columns; ++column) {
      // A grid's cells are UTF-8, as the toolkit gives them.
      grid.cells.back().push_back(platform::utf8FromUtf8OrCp1252(input.ConsumeRandomLengthString(40)));
    }
  }
  const std::string text = modQZ::csvText(grid);
  if (!text.starts_with("\xEF\xBB\xBF") || !platform::isValidUtf8(text)) std::abort();
  if (text.find("€") != std::string::npos) std::abort();
  keepForTheCheck(grid, text);
  // The cleaning alone takes any bytes, whole characters or not, and leaves no sign in them.
  std::string bytes = input.ConsumeRemainingBytesAsString();
  if (modQZ::QuitarEuro(bytes).find("€") != std::string::npos) std::abort();
  return 0;
}
