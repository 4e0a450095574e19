/*
 * Checks modQZ::ExportarCSV and modQZ::QuitarEuro. ExportarCSV writes a GridSource's rows to a
 * timestamped file in the exports folder under the program folder and shows a message box on
 * success or failure. QuitarEuro strips euro signs from text in place. Python's csv module reads
 * each export back, proving that every cell survives quoting, loses its euro signs, and gains a
 * leading apostrophe when it would otherwise start like a formula.
 */
#include "monitor/foundation/CsvExport.h"

#include "monitor/foundation/Amounts.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/foundation/TestLocale.h"

namespace fs = std::filesystem;

namespace {

// Serves a grid from a vector of rows; the first row sets the column count and, as the tests use
// it, holds the headings.
struct Grid : GridSource {
  std::vector<std::vector<std::string>> cells;
  int rowCount() const override { return static_cast<int>(cells.size()); }
  int columnCount() const override { return cells.empty() ? 0 : static_cast<int>(cells[0].size()); }
  std::string cellText(int row, int column) const override { return cells[row][column]; }
};

class CsvExportTest : public FoundationTest {
 protected:
  fs::path exports() const { return folders.programFolder() / "exports"; }
  // Queues the success box that each passing export is expected to show.
  void expectSuccess() { messages.expect("Exportar datos", "Se han exportado los datos correctamente"); }
};

}  // namespace

TEST_F(CsvExportTest, Python3ReadsBackEveryCellAsTheGridShowsIt) {
  Grid grid;
  // The rows cover a separator inside a cell, doubled quotes, a line break, euro amounts, and
  // texts starting with =, @, +, - or a tab.
  grid.cells = {
      {"Fecha", "Concepto", "Importe"},
      {"31/01/2025", "a;b", "1.234,56 €"},
      {"dijo \"hola\"", "dos\r\nlíneas", "-12,50 €"},
      {"=SUM(A1:A2)", "@cmd", "+1+2"},
      {"-1+2", "\tTab", "€€5"},
      {"+34 600", "", "- 3"},
  };
  expectSuccess();
  const std::optional<fs::path> file = modQZ::ExportarCSV(grid, "Caja");
  ASSERT_TRUE(file);
  // The name is the base, an underscore, and the date and time as YYYYMMDD_HHMMSS.
  EXPECT_EQ(*file, exports() / "Caja_20250131_140509.csv");
  // The file opens with the UTF-8 byte order mark that utf-8-sig strips, followed by ;-separated
  // cells and CRLF line ends.
  EXPECT_TRUE(readFile(*file).starts_with("\xEF\xBB\xBF" "Fecha;Concepto;Importe\r\n"));
  const std::string output = runPython(R"py(
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    for row in csv.reader(f, delimiter=";"):
        print(row)
)py", file->string());
  // Euro signs vanish but the space before them stays ("1.234,56 "). "-12,50 €" and "+34 600" stay
  // unmarked while "-1+2" and "- 3" get the apostrophe. "€€5" loses both signs and, since it then
  // starts with a digit, needs no apostrophe.
  EXPECT_EQ(output,
            "['Fecha', 'Concepto', 'Importe']\n"
            "['31/01/2025', 'a;b', '1.234,56 ']\n"
            "['dijo \"hola\"', 'dos\\r\\nlíneas', '-12,50 ']\n"
            "[\"'=SUM(A1:A2)\", \"'@cmd\", \"'+1+2\"]\n"
            "[\"'-1+2\", \"'\\tTab\", '5']\n"
            "['+34 600', '', \"'- 3\"]\n");
}

TEST_F(CsvExportTest, AmountsWithTheUsersCurrencySymbolStayNumbersInEitherSign) {
  TestLocale british("en_GB.UTF-8");
  // FormatoImporte takes hundredths: 125050 formats as 1,250.50 with the locale's pound sign.
  const std::string charge = GlobalVars::FormatoImporte(125050);
  const std::string refund = GlobalVars::FormatoImporte(-125050);
  ASSERT_EQ(refund, "-£1,250.50");
  Grid grid;
  // Amounts in the user's symbol stay as written in either sign, and so does -12.50 £ with the
  // symbol after the number. A formula following the symbol, or another currency's symbol, gets
  // the apostrophe.
  grid.cells = {{"Importe", "Formula"}, {charge, "-£12.50+1"}, {refund, "-£A1"}, {"-12.50 £", "-$12.50"}};
  expectSuccess();
  const std::optional<fs::path> file = modQZ::ExportarCSV(grid, "Caja");
  ASSERT_TRUE(file);
  const std::string output = runPython(R"py(
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    for row in csv.reader(f, delimiter=";"):
        print("|".join(row))
)py", file->string());
  EXPECT_EQ(output,
            "Importe|Formula\n"
            "£1,250.50|'-£12.50+1\n"
            "-£1,250.50|'-£A1\n"
            "-12.50 £|'-$12.50\n");
}

TEST_F(CsvExportTest, AnEmptyGridGivesItsHeadingAndTheNameCannotLeaveTheFolder) {
  Grid grid;
  grid.cells = {{"Fecha", "Importe"}};
  expectSuccess();
  // The base holds a parent step and a newline. Both the slash and the newline become underscores,
  // so the file lands inside exports as .._Hist_orial_ followed by the time.
  const std::optional<fs::path> file = modQZ::ExportarCSV(grid, "../Hist\norial");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, exports() / ".._Hist_orial_20250131_140509.csv");
  // A grid with no data rows still gives its heading row.
  EXPECT_EQ(readFile(*file), "\xEF\xBB\xBF" "Fecha;Importe\r\n");
}

TEST_F(CsvExportTest, AnExportThatCannotBeWrittenShowsItsFailureAndLeavesNothing) {
  // A plain file named like the exports folder keeps the folder from being created.
  writeFile(exports(), "a plain file where the folder should be");
  Grid grid;
  grid.cells = {{"a"}};
  messages.expect("Exportar datos", "No se han podido exportar los datos.");
  EXPECT_FALSE(modQZ::ExportarCSV(grid, "Caja"));
  EXPECT_EQ(readFile(exports()), "a plain file where the folder should be");
  // The program folder still holds only that one entry: the failed export left no file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folders.programFolder()), fs::directory_iterator()), 1);
}

TEST_F(CsvExportTest, QuitarEuroChangesTheCallersText) {
  std::string text = "1,00 € y 2 €";
  // The sign goes but the spaces on both sides of it stay, so two spaces part "1,00" from "y".
  EXPECT_EQ(modQZ::QuitarEuro(text), "1,00  y 2 ");
  EXPECT_EQ(text, "1,00  y 2 ");
}

// Removing a sign may join the bytes around it into another sign: that one goes too.
TEST_F(CsvExportTest, QuitarEuroLeavesNoEuroSignEvenOneThatARemovalJoins) {
  using namespace std::string_literals;
  // The s suffix keeps zero bytes inside the strings. Each removal that joins the remaining bytes
  // into another sign must remove that one too. A case whose bytes are parted by a space is left
  // as given, and an empty string stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"\x00\x22\xE2\xE2\x82\xAC\x82\xAC\x00\x2A"s, "\x00\x22\x00\x2A"s},
      {"\xE2\x82\xE2\x82\xAC\xAC", ""},
      {"\xE2\xE2\xE2\x82\xAC\x82\xAC\x82\xAC!", "!"},
      {"€€5", "5"},
      {"\xE2\x82 \xAC", "\xE2\x82 \xAC"},
      {"", ""},
  };
  for (const auto& [given, cleaned] : cases) {
    std::string text = given;
    EXPECT_EQ(modQZ::QuitarEuro(text), cleaned) << testing::PrintToString(given);
  }
}
