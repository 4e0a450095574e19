// Print jobs sent to a file through the setting print_to_file, read back with poppler's
// pdftotext and pdfinfo (a PostScript file through ghostscript's ps2pdf first).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "monitor/queue/printing/Printing.h"
#include "monitor/queue/printing/Typesetter.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/queue/printing/PdfText.h"
#include "tests/monitor/queue/printing/TableGrid.h"

// Fontconfig, under Pango, keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// A quarter inch of 72 points.
constexpr double kMarginPoints = 18;  // the quarter inch every page keeps clear
constexpr double kTwipsPerPoint = 20;

class PrintToFileTest : public FoundationTest {
 protected:
  // The settings file names the file the next print job writes to; file keeps that path for
  // reading it back.
  void printTo(const std::string& fileName) {
    file = folders.root() / fileName;
    writeSettingsFile("[settings]\r\nprint_to_file=" + file.string() + "\r\n");
  }

  std::unique_ptr<monitor::PrintJob> start() {
    // EXPECT rather than ASSERT, so the caller still receives the null and stops with its own
    // ASSERT.
    std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Caja");
    EXPECT_NE(job, nullptr);
    return job;
  }

  // The PDF to read: the printed file, or its conversion when it is PostScript.
  std::filesystem::path pdf() const {
    if (file.extension() != ".ps") return file;
    const std::filesystem::path converted = folders.root() / "converted.pdf";
    int status = -1;
    // Converted afresh on every call, replacing converted.pdf each time.
    runCommand("ps2pdf '" + file.string() + "' '" + converted.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    return converted;
  }

  std::vector<Word> words() const { return pdfWords(pdf()); }
  std::string info(const std::string& key) const { return pdfInfo(pdf(), key); }
  std::pair<double, double> pageSize() const { return pdfPageSize(pdf()); }

  std::filesystem::path file;
};

// The worked example of the table print: a date, a concept and a right-aligned amount, the
// concept left out by the caller; a fourth column hidden in the window.
TableGrid cashMovements() {
  // Column 2 is right-aligned and column 3 hidden; the tests pass excluded "1" to leave Concepto
  // out as well.
  return TableGrid({{"Fecha", "Concepto", "Importe", "Oculta"},
                    {"31/01/2025", "Venta", "1.112,50", "secreto1"},
                    {"01/02/2025", "Abono", "-3,00", "secreto2"},
                    {"02/02/2025", "Pago", "45,10", "secreto3"}})
      .alignRight(2)
      .hide(3);
}

void expectWorkedExample(const std::vector<Word>& printed) {
  const monitor::PrintFont bold{"Arial", 10, true, false, false};
  const monitor::PrintFont regular{"Arial", 10, false, false, false};
  EXPECT_FALSE(has(printed, "Concepto"));
  EXPECT_FALSE(has(printed, "Venta"));
  EXPECT_FALSE(has(printed, "Oculta"));
  EXPECT_FALSE(has(printed, "secreto1"));

  // The dates start at the left edge; the amounts' column after the widest date and three blanks.
  const double amountsColumn =
      kMarginPoints + std::lrint(monitor::typesetter::textWidth("31/01/2025", bold) +
                                 monitor::typesetter::textWidth("   ", regular)) /
                          kTwipsPerPoint;
  // amountsColumn measures in twips with the real typesetter, rounds to whole twips and divides by
  // 20: a 1100-twip date and 300 twips of blanks give 1400 / 20 = 70, plus the margin, 88 points.
  EXPECT_NEAR(word(printed, "Fecha").xMin, kMarginPoints, 0.3);
  EXPECT_NEAR(word(printed, "31/01/2025").xMin, kMarginPoints, 0.3);
  EXPECT_NEAR(word(printed, "Importe").xMin, amountsColumn, 0.3);
  EXPECT_NEAR(word(printed, "1.112,50").xMin, amountsColumn, 0.3);

  const double rightEdge = word(printed, "1.112,50").xMax;
  // Right-aligned amounts end at one x; the narrower "-3,00" therefore starts clearly to the right
  // of "1.112,50".
  EXPECT_NEAR(word(printed, "-3,00").xMax, rightEdge, 0.1);
  EXPECT_NEAR(word(printed, "45,10").xMax, rightEdge, 0.1);
  EXPECT_GT(word(printed, "-3,00").xMin, word(printed, "1.112,50").xMin + 5);

  // The title after one empty line of its size, then the header, then the rows in order.
  const double titleLine = monitor::typesetter::lineHeight({"Arial", 12, true, true, false}) / kTwipsPerPoint;
  // The title's top lies about one 12-point line below the margin, and more than half a line, so
  // the empty line before it was kept.
  EXPECT_NEAR(word(printed, "MOVIMIENTOS").yMin, kMarginPoints + titleLine, 2.5);
  EXPECT_GT(word(printed, "MOVIMIENTOS").yMin, kMarginPoints + titleLine / 2);
  EXPECT_LT(word(printed, "MOVIMIENTOS").yMin, word(printed, "Fecha").yMin);
  EXPECT_LT(word(printed, "Fecha").yMin, word(printed, "31/01/2025").yMin);
  EXPECT_LT(word(printed, "31/01/2025").yMin, word(printed, "01/02/2025").yMin);
  EXPECT_NEAR(word(printed, "-3,00").yMin, word(printed, "01/02/2025").yMin, 0.5);
}

TEST_F(PrintToFileTest, TheWorkedExampleReadsBackFromAPdf) {
  printTo("caja.pdf");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirTexto(*job, cashMovements(), "MOVIMIENTOS DE CAJA", "1", 0);
  // Layout only collects the document; the file is written at EndDoc.
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing reaches the file before the end of the document";
  ASSERT_TRUE(job->EndDoc());
  expectWorkedExample(words());
  EXPECT_EQ(info("Pages"), "1");
  // A4 portrait, in points as pdfinfo prints it.
  EXPECT_EQ(pageSize(), std::make_pair(595.3, 841.9));
}

TEST_F(PrintToFileTest, UnderlinedHeadersAreUnderlinedNotBlackedOut) {
  printTo("cabecera.pdf");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirTexto(*job, TableGrid({{"Fecha", "Concepto", "Importe", "Vendedor", "Terminal"}}),
                              "MOVIMIENTOS DE CAJA", "", 0);
  ASSERT_TRUE(job->EndDoc());
  // Ghostscript's ink coverage of the page: these underlined words ink about 0.3 % of an A4
  // sheet (0.2 % without their underlines); underlines as thick as the text is high ink 1.5 %.
  double cyan = 0;
  double magenta = 0;
  double yellow = 0;
  double black = 0;
  // Ghostscript's inkcov device prints the C, M, Y and K fractions of the page; black between
  // 0.001 and 0.006 includes the expected 0.003 and rules out the 0.015 of underlines as thick as
  // the text.
  const std::string coverage = runCommand("gs -q -o - -sDEVICE=inkcov '" + file.string() + "'");
  ASSERT_EQ(std::sscanf(coverage.c_str(), "%lf %lf %lf %lf", &cyan, &magenta, &yellow, &black), 4) << coverage;
  EXPECT_GT(black, 0.001);
  EXPECT_LT(black, 0.006);
}

TEST_F(PrintToFileTest, TheWorkedExampleReadsBackFromPostScript) {
  printTo("caja.ps");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirTexto(*job, cashMovements(), "MOVIMIENTOS DE CAJA", "1", 0);
  ASSERT_TRUE(job->EndDoc());
  // Every PostScript file starts with "%!PS".
  EXPECT_EQ(readFile(file).substr(0, 4), "%!PS");
  expectWorkedExample(words());
}

TEST_F(PrintToFileTest, AWideGridTurnsThePageToLandscape) {
  for (const std::string name : {"ancho.pdf", "ancho.ps"}) {
    SCOPED_TRACE(name);
    printTo(name);
    std::unique_ptr<monitor::PrintJob> job = start();
    ASSERT_NE(job, nullptr);
    const std::string longText = "Concepto muy largo de una venta con muchas palabras que no caben";
    // The long concept twice makes the table wider than a portrait page.
    modTessivane::ImprimirTexto(
        *job, TableGrid({{"Fecha", "Concepto", "Vendedor"}, {"31/01/2025", longText, longText}}), "", "", 0);
    ASSERT_TRUE(job->EndDoc());
    const auto [width, height] = pageSize();  // PostScript gives whole points
    EXPECT_NEAR(width, 841.9, 1);
    EXPECT_NEAR(height, 595.3, 1);
    // The page itself is wide, not a portrait page rotated.
    EXPECT_EQ(info("Page rot"), "0");
    EXPECT_TRUE(has(words(), "Vendedor"));
  }
}

TEST_F(PrintToFileTest, ALongTableBreaksPages) {
  printTo("largo.pdf");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  std::vector<std::vector<std::string>> rows = {{"Fila", "Importe"}};
  for (int row = 1; row <= 150; ++row) rows.push_back({"fila" + std::to_string(row), std::to_string(row) + ",00"});
  // 150 rows and a header at 10 points need more than one page.
  modTessivane::ImprimirTexto(*job, TableGrid(rows).alignRight(1), "LISTADO", "", 0);
  modTessivane::ImprimirLinea(*job, "TOTAL: 11.325,00", true, -1, 10, "Arial", "10", true, false, false);
  ASSERT_TRUE(job->EndDoc());

  const std::vector<Word> printed = words();
  EXPECT_EQ(info("Pages"), "3");
  int lastPage = 0;
  double lastY = 0;
  for (int row = 1; row <= 150; ++row) {
    const Word& line = word(printed, "fila" + std::to_string(row));
    // Rows must advance down the page, or move to a later one; a row that opens a page must sit at
    // the top margin and no row may cross the bottom margin.
    EXPECT_TRUE(line.page > lastPage || line.yMin > lastY) << "row " << row << " is out of order";
    if (line.page > lastPage) {
      EXPECT_NEAR(line.yMin, kMarginPoints, 3) << "row " << row << " starts a page";
    }
    EXPECT_LT(line.yMin, 841.89 - kMarginPoints) << "row " << row;
    lastPage = line.page;
    lastY = line.yMin;
  }
  // Pages count from 0, so page 2 is the third and last, where the total follows the table.
  EXPECT_EQ(word(printed, "TOTAL:").page, 2);
}

TEST_F(PrintToFileTest, EachJobReplacesTheFile) {
  printTo("caja.pdf");
  // Both jobs write to the same path; only the second's text remains.
  for (const std::string text : {"primero", "segundo"}) {
    std::unique_ptr<monitor::PrintJob> job = start();
    ASSERT_NE(job, nullptr);
    modTessivane::ImprimirLinea(*job, text, true, -1, -1, "Arial", "10", false, false, false);
    ASSERT_TRUE(job->EndDoc());
  }
  const std::vector<Word> printed = words();
  EXPECT_FALSE(has(printed, "primero"));
  EXPECT_TRUE(has(printed, "segundo"));
}

TEST_F(PrintToFileTest, AFileThatCannotBeWrittenFailsTheJobWithAMessage) {
  printTo("no-such-folder/caja.pdf");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirLinea(*job, "texto", true, -1, -1, "Arial", "10", false, false, false);
  // The message names the path that could not be written.
  messages.expect("Error de impresión", "no-such-folder/caja.pdf");
  EXPECT_FALSE(job->EndDoc());
  // The job does not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(folders.root() / "no-such-folder"));
}

TEST_F(PrintToFileTest, ThePrintedFileIsReadableByItsOwnerOnly) {
  // A umask of 022 alone would leave new files at 0644, so 0600 must come from the printing code.
  const mode_t previousMask = umask(022);
  for (const char* name : {"caja.pdf", "caja.ps", "old.pdf"}) {
    printTo(name);
    if (std::string(name) == "old.pdf") {
      // An earlier file with mode 0644 must also end at 0600 after it is replaced.
      writeFile(file, "an earlier print");
      std::filesystem::permissions(file, std::filesystem::perms(0644));
    }
    std::unique_ptr<monitor::PrintJob> job = start();
    ASSERT_NE(job, nullptr);
    modTessivane::ImprimirLinea(*job, "texto", true, -1, -1, "Arial", "10", false, false, false);
    ASSERT_TRUE(job->EndDoc()) << name;
    EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(file).permissions()), 0600u) << name;
    EXPECT_TRUE(has(words(), "texto")) << name;
  }
  umask(previousMask);
}

TEST_F(PrintToFileTest, AFailureWhileTheDocumentIsLaidOutPrintsNothingAndSaysWhy) {
  printTo("caja.pdf");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  messages.expect("Error de impresión", "No se ha podido imprimir:\nla tabla no se puede leer");
  // printDocument catches the exception, shows its text after "No se ha podido imprimir:" and
  // reports failure; nothing is written to the file.
  EXPECT_FALSE(monitor::printDocument(*job, [&] {
    modTessivane::ImprimirLinea(*job, "texto", true, -1, -1, "Arial", "10", false, false, false);
    throw std::runtime_error("la tabla no se puede leer");
  }));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PrintToFileTest, ATillsLineBreaksStayOnTheirRow) {
  printTo("caja.pdf");
  std::unique_ptr<monitor::PrintJob> job = start();
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirTexto(*job, TableGrid({{"Terminal", "Importe"}, {"TPV1\r\nmesa", "1,00"}, {"TPV2\nbarra", "2,00"}}),
                              "", "", 0);
  ASSERT_TRUE(job->EndDoc());
  const std::vector<Word> printed = words();
  // A line break inside a cell keeps both parts on the row's y, the second to the right of the
  // first.
  EXPECT_NEAR(word(printed, "mesa").yMin, word(printed, "1,00").yMin, 0.5);
  EXPECT_NEAR(word(printed, "barra").yMin, word(printed, "2,00").yMin, 0.5);
  EXPECT_GT(word(printed, "mesa").xMin, word(printed, "TPV1").xMax);
}

TEST_F(PrintToFileTest, ASettingThatNamesNeitherPdfNorPostScriptPrintsNothing) {
  printTo("caja.txt");
  // The message names the accepted extensions, and no job starts.
  messages.expect("Error de impresión", ".pdf o .ps");
  EXPECT_EQ(monitor::startPrintJob("Caja"), nullptr);
}

TEST_F(PrintToFileTest, WithoutAPrinterTheJobFailsWithAMessage) {
  // A print system that cannot be reached has no default printer.
  const std::string socket = (folders.root() / "no-cups.sock").string();
  // CUPS_SERVER names a socket that does not exist, so no printer can be found.
  setenv("CUPS_SERVER", socket.c_str(), 1);
  messages.expect("Error de impresión", "No hay ninguna impresora");
  EXPECT_EQ(monitor::startPrintJob("Caja"), nullptr);
  // Unset again so later tests see the environment as before.
  unsetenv("CUPS_SERVER");
}

}  // namespace
