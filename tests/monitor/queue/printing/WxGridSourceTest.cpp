// A window's grid as the print and the CSV export read it, and printed to a file.
#include "monitor/queue/printing/WxGridSource.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/dcscreen.h>
#include <wx/grid.h>
#include <wx/settings.h>

#include "monitor/queue/printing/Printing.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

// Builds a two-row, four-column wxGrid inside a frame: column 2 is right-aligned through a column
// attribute and column 3 gets width zero, so one fixture covers labels, alignment and a hidden
// column.
class WxGridSourceTest : public FoundationTest {
 protected:
  WxGridSourceTest() {
    grid->CreateGrid(2, 4);
    const char* labels[] = {"Fecha", "Concepto", "Importe", "id"};
    for (int column = 0; column < 4; ++column) grid->SetColLabelValue(column, labels[column]);
    // The cells hold a euro sign, so they go through FromUTF8 for the text to come back byte for
    // byte.
    const char* cells[2][4] = {{"31/01/2025", "Venta €", "12,50", "17"}, {"01/02/2025", "Abono", "-3,00", "18"}};
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 4; ++column) grid->SetCellValue(row, column, wxString::FromUTF8(cells[row][column]));
    auto* right = new wxGridCellAttr;
    right->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    grid->SetColAttr(2, right);
    // Zero width hides the id column, so columnWidth(3) is 0 and the printout must lack "17".
    grid->SetColSize(3, 0);
  }
  // The grid is the frame's child and goes with it, so only the frame is destroyed.
  ~WxGridSourceTest() override { frame->Destroy(); }

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "grid");
  wxGrid* grid = new wxGrid(frame, wxID_ANY);
};

TEST_F(WxGridSourceTest, TheLabelsAreTheHeaderRowAndTheCellsFollow) {
  const WxGridSource source(*grid);
  // Three rows: the label row comes first, and source row r reads grid row r-1, so cellText(2, 2)
  // is "-3,00".
  EXPECT_EQ(source.rowCount(), 3);
  EXPECT_EQ(source.columnCount(), 4);
  EXPECT_EQ(source.fixedRowCount(), 1);
  EXPECT_EQ(source.cellText(0, 2), "Importe");
  EXPECT_EQ(source.cellText(1, 1), "Venta €");
  EXPECT_EQ(source.cellText(2, 2), "-3,00");
  EXPECT_TRUE(source.rightAligned(2));
  EXPECT_FALSE(source.rightAligned(0));
  EXPECT_EQ(source.columnWidth(3), 0);
  EXPECT_GT(source.columnWidth(1), 0);
  // The source reads widths from the grid on each call, so a column hidden after construction
  // reads 0.
  grid->HideCol(1);
  EXPECT_EQ(source.columnWidth(1), 0);
}

TEST_F(WxGridSourceTest, APrintedGridLeavesItsHiddenColumnOut) {
  const std::filesystem::path file = folders.root() / "grid.pdf";
  // print_to_file sends the print job to this PDF instead of a printer.
  writeSettingsFile("[settings]\r\nprint_to_file=" + file.string() + "\r\n");
  std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Registro");
  ASSERT_NE(job, nullptr);
  modTessivane::ImprimirTexto(*job, WxGridSource(*grid), "REGISTRO", "", 0);
  ASSERT_TRUE(job->EndDoc());
  const std::string text = runCommand("pdftotext -layout '" + file.string() + "' -");
  EXPECT_NE(text.find("Venta €"), std::string::npos) << text;
  EXPECT_NE(text.find("Importe"), std::string::npos) << text;
  EXPECT_EQ(text.find("17"), std::string::npos) << text;
}

TEST(FactorPantallaTest, IsTheScrollBarsWidthInTwips) {
  // FactorPantalla converts the scroll bar's width to twips: for example, 16 pixels at 96 PPI
  // gives 16 * 1440 / 96 = 240.
  const int pixels = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
  EXPECT_GT(pixels, 0);
  EXPECT_NEAR(modTessivane::FactorPantalla(), pixels * 1440.0 / wxScreenDC().GetPPI().x, 0.01);
}

}  // namespace
