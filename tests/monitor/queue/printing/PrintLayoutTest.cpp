// The printing routines' layout, measured by a fixed-pitch destination so every position is
// known exactly: 100 twips per character at 10 points (110 bold), lines 20 twips per point.
#include <gtest/gtest.h>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/printing/Printing.h"
#include "tests/fakes/ScriptedMessagePrompt.h"
#include "tests/monitor/queue/printing/TableGrid.h"

namespace {

using monitor::PrintArea;
using monitor::PrintedText;
using monitor::PrintFont;

// A destination whose measures are simple formulas, so every expected position can be worked out
// by hand; print copies the finished document into the referenced PrintedDocument and always
// succeeds.
class FixedPitchDestination : public monitor::PrintDestination {
 public:
  explicit FixedPitchDestination(monitor::PrintedDocument& printed) : printed_(printed) {}

  PrintArea printableArea(bool landscape) const override {
    // Portrait is 10000 twips wide and 16000 high; landscape swaps them.
    return landscape ? PrintArea{16000, 10000} : PrintArea{10000, 16000};
  }
  double textWidth(std::string_view text, const PrintFont& font) const override {
    // "Importe" in bold at 10 points: 7 × 110 × 10 / 10 = 770; three regular blanks at 10 points:
    // 300.
    return static_cast<double>(monitor::characterCount(text)) * (font.bold ? 110 : 100) * font.points / 10;
  }
  // 10 points gives lines of 200 twips, 12 points 240.
  double lineHeight(const PrintFont& font) const override { return 20 * font.points; }
  bool print(const monitor::PrintedDocument& document, std::string&) override {
    printed_ = document;
    return true;
  }

 private:
  monitor::PrintedDocument& printed_;
};

class PrintLayoutTest : public testing::Test {
 protected:
  // Finished documents are copied into printed.
  monitor::PrintJob job{"test", std::make_unique<FixedPitchDestination>(printed)};
  monitor::PrintedDocument printed;

  // at() throws when the page does not exist.
  const std::vector<PrintedText>& page(std::size_t index = 0) const { return job.document().pages.at(index).texts; }

  // The texts of the first page as "text@x,y".
  std::vector<std::string> placed() const {
    std::vector<std::string> texts;
    for (const PrintedText& text : page())
      texts.push_back(text.text + "@" + std::to_string(static_cast<long>(text.x)) + "," +
                      std::to_string(static_cast<long>(text.y)));
    return texts;
  }
};

// The title differs from the header only in size, 12 against 10; the header differs from data only
// in its fourth field.
const PrintFont kTitle{"Arial", 12, true, true, false};
const PrintFont kHeader{"Arial", 10, true, true, false};
const PrintFont kData{"Arial", 10, true, false, false};

TEST_F(PrintLayoutTest, WorkedExampleLeavesOutTheExcludedColumnAndRightAlignsTheAmounts) {
  const TableGrid grid = TableGrid({{"Fecha", "Concepto", "Importe"},
                                    {"31/01/2025", "Venta mostrador", "112,50"},
                                    {"01/02/2025", "Abono", "-3,00"}})
                             .alignRight(2);
  // Excluded "1" leaves Concepto out; x 0 puts the table at the left edge.
  modTessivane::ImprimirTexto(job, grid, "Caja", "1", 0);

  // Column 0: 10 bold characters = 1100 wide; three regular blanks = 300; column 2 at 1400,
  // as wide as its header (7 bold characters = 770), so every amount ends at 2170.
  EXPECT_EQ(placed(), (std::vector<std::string>{"Caja@0,240", "Fecha@0,480", "Importe@1400,480",
                                                 "31/01/2025@0,680", "112,50@1510,680", "01/02/2025@0,880",
                                                 "-3,00@1620,880"}));
  EXPECT_EQ(page()[0].font, kTitle);
  EXPECT_EQ(page()[1].font, kHeader);
  EXPECT_EQ(page()[2].font, kHeader);
  EXPECT_EQ(page()[4].font, kData);
  EXPECT_FALSE(job.document().landscape);
  // 880 for the last row plus one 200-twip line.
  EXPECT_EQ(job.currentY(), 1080);
  EXPECT_EQ(job.currentX(), 0);
}

TEST_F(PrintLayoutTest, ExcludedEntriesAreColumnNumbersAndHiddenColumnsAreNeverPrinted) {
  struct Case {
    std::string excluded;
    std::vector<std::string> headers;
  };
  // Each one-letter header is 110 wide plus 300 of blanks, so columns step by 410; hidden column 1
  // takes no space.
  const std::vector<Case> cases = {
      {"", {"A@0,0", "C@410,0", "D@820,0"}},         // column 1 is hidden
      {" 2", {"A@0,0", "D@410,0"}},                  // blanks around a number
      {"x,3", {"A@0,0", "C@410,0"}},                 // not a number: ignored, not column 0
      {"2 ,0", {"D@0,0"}},                           // two entries
      {"9,-1,", {"A@0,0", "C@410,0", "D@820,0"}},    // no such column
  };
  for (const Case& test : cases) {
    SCOPED_TRACE("excluded \"" + test.excluded + "\"");
    // A new job per case, so every layout starts at 0,0.
    monitor::PrintedDocument unused;
    monitor::PrintJob fresh("test", std::make_unique<FixedPitchDestination>(unused));
    modTessivane::ImprimirTexto(fresh, TableGrid({{"A", "B", "C", "D"}}).hide(1), "", test.excluded, 0);
    std::vector<std::string> headers;
    for (const PrintedText& text : fresh.document().pages.at(0).texts)
      headers.push_back(text.text + "@" + std::to_string(static_cast<long>(text.x)) + "," +
                        std::to_string(static_cast<long>(text.y)));
    EXPECT_EQ(headers, test.headers);
  }
}

TEST_F(PrintLayoutTest, TheWidestCellFixesTheColumnAndStartsAtItsLeftEdge) {
  // "5,00" is 4 × 110 = 440 wide, so it starts at 910 + 1320 − 440 = 1790.
  modTessivane::ImprimirTexto(job, TableGrid({{"N", "Importe"}, {"1", "1.234.567,00"}, {"2", "5,00"}}).alignRight(1),
                              "", "", 500);
  // Column 1 at 500 + 110 + 300 = 910, as wide as its widest text (12 bold characters).
  EXPECT_EQ(placed(), (std::vector<std::string>{"N@500,0", "Importe@910,0", "1@500,200", "1.234.567,00@910,200",
                                                 "2@500,400", "5,00@1790,400"}));
}

TEST_F(PrintLayoutTest, AGridWithoutDataRowsPrintsItsTitleAndHeaderOnly) {
  modTessivane::ImprimirTexto(job, TableGrid({std::vector<std::string>{"Fecha", "Importe"}}), "Registro", "", 0);
  // "Fecha" is 5 × 110 = 550, plus 300 of blanks, so "Importe" starts at 850.
  EXPECT_EQ(placed(), (std::vector<std::string>{"Registro@0,240", "Fecha@0,480", "Importe@850,480"}));
}

TEST_F(PrintLayoutTest, ATableWiderThanThePageTurnsItToLandscapeWithoutMeasuringAgain) {
  const std::string wide(95, 'x');  // 10450 bold twips: wider than the 10000 of a portrait page
  // Column B starts at 10450 + 300 = 10750, the widths measured for portrait being kept on the
  // landscape page.
  modTessivane::ImprimirTexto(job, TableGrid({{"A", "B"}, {wide, "1"}}), "", "", 0);
  EXPECT_TRUE(job.document().landscape);
  EXPECT_EQ(placed(), (std::vector<std::string>{"A@0,0", "B@10750,0", wide + "@0,200", "1@10750,200"}));

  const std::string fits(88, 'x');  // 9680 + 300: the page still holds it
  monitor::PrintedDocument unused;
  monitor::PrintJob upright("test", std::make_unique<FixedPitchDestination>(unused));
  modTessivane::ImprimirTexto(upright, TableGrid(std::vector<std::vector<std::string>>{{fits}}), "", "", 0);
  EXPECT_FALSE(upright.document().landscape);
}

TEST_F(PrintLayoutTest, ALineMovesThePositionAsTheTextAndItsEndSay) {
  // "abc" at x 100 without ending the line: 3 × 100 = 300 later the position is 400, still on y 0.
  modTessivane::ImprimirLinea(job, "abc", false, -1, 100, "Arial", "10", false, false, false);
  EXPECT_EQ(job.currentX(), 400);
  EXPECT_EQ(job.currentY(), 0);
  // x and y of -1 continue where the last text ended; ending the line returns x to 0 and adds this
  // 12-point line's 240.
  modTessivane::ImprimirLinea(job, "de", true, -1, -1, "Arial", "12", false, false, false);
  EXPECT_EQ(job.currentX(), 0);
  EXPECT_EQ(job.currentY(), 240);
  // y 1000 and x 10 place "Total"; each \r\n or \n starts a new line at x 0, 200 further down, so
  // the position ends at 1400 + 200 = 1600.
  modTessivane::ImprimirLinea(job, "Total\r\nSaldo\nFin", true, 1000, 10, "Courier", "10", false, true, true);
  EXPECT_EQ(placed(), (std::vector<std::string>{"abc@100,0", "de@400,0", "Total@10,1000", "Saldo@0,1200",
                                                 "Fin@0,1400"}));
  EXPECT_EQ(page()[2].font, (PrintFont{"Courier", 10, false, true, true}));
  EXPECT_EQ(job.currentY(), 1600);
}

TEST_F(PrintLayoutTest, ALineThatDoesNotFitStartsTheNextPage) {
  // Each 10-point line is 200 twips, so 80 lines reach exactly 16000; the 81st goes to a new page
  // at y 0.
  for (int line = 0; line < 81; ++line)
    modTessivane::ImprimirLinea(job, "L" + std::to_string(line), true, -1, -1, "Arial", "10", false, false, false);
  ASSERT_EQ(job.document().pages.size(), 2U);
  EXPECT_EQ(page(0).size(), 80U);  // 80 lines of 200 fill the 16000 of the page
  EXPECT_EQ(page(1).at(0).text, "L80");
  EXPECT_EQ(page(1).at(0).y, 0);
}

TEST_F(PrintLayoutTest, EndDocHandsTheDocumentOverOnce) {
  modTessivane::ImprimirLinea(job, "uno", true, -1, -1, "Arial", "10", false, false, false);
  ASSERT_TRUE(job.EndDoc());
  ASSERT_EQ(printed.pages.size(), 1U);
  EXPECT_EQ(printed.pages[0].texts.at(0).text, "uno");
  EXPECT_EQ(printed.name, "test");
  // The document was handed over already, so a second EndDoc reports failure.
  EXPECT_FALSE(job.EndDoc());
}

}  // namespace
