// A print job on the default printer: the toolkit's printing hands the document to a real
// print server of the test's own, and the document it received is read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "monitor/queue/printing/Printing.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/queue/printing/CupsServer.h"
#include "tests/monitor/queue/printing/PdfText.h"
#include "tests/monitor/queue/printing/TableGrid.h"

namespace {

class PrinterTest : public FoundationTest {
 protected:
  void SetUp() override {
    if (!CupsServer::available()) GTEST_SKIP() << "needs CUPS's scheduler and root to run it";
    server = std::make_unique<CupsServer>(folders.root() / "cups");
    ASSERT_EQ(server->failure(), "");
    setenv("CUPS_SERVER", server->socket().c_str(), 1);
  }
  void TearDown() override { unsetenv("CUPS_SERVER"); }

  std::unique_ptr<CupsServer> server;
};

TEST_F(PrinterTest, AJobReachesTheDefaultPrinterAsOneDocumentWithItsLinesAndTable) {
  std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Caja");
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirLinea(*job, "CIERRE DE CAJA", true, -1, -1, "Arial", "12", true, false, false);
  modTessivane::ImprimirTexto(*job,
                              TableGrid({{"Fecha", "Importe"}, {"31/01/2025", "1.112,50"}, {"01/02/2025", "-3,00"}})
                                  .alignRight(1),
                              "", "", 0);
  ASSERT_TRUE(job->EndDoc());

  const std::vector<std::filesystem::path> documents = server->documents(1);
  ASSERT_EQ(documents.size(), 1u);
  const std::vector<Word> printed = pdfWords(documents.front());
  EXPECT_EQ(pdfInfo(documents.front(), "Pages"), "1");
  for (const char* text : {"CIERRE", "Fecha", "Importe", "31/01/2025", "1.112,50", "-3,00"}) {
    EXPECT_TRUE(has(printed, text)) << text;
  }
  // The page keeps its quarter-inch margin on the printer's paper, and amounts end at one x.
  EXPECT_NEAR(word(printed, "CIERRE").xMin, 18, 1);
  EXPECT_NEAR(word(printed, "-3,00").xMax, word(printed, "1.112,50").xMax, 0.5);
  EXPECT_LT(word(printed, "CIERRE").yMin, word(printed, "Fecha").yMin);
}

}  // namespace
