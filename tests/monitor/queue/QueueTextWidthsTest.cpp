#include "monitor/queue/QueueTextWidths.h"

#include <algorithm>
#include <chrono>

#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

// A text's width in these tests: ten a character, twelve in a manual order's bold.
int widthOf(const std::string& text, bool manual) { return static_cast<int>(text.size()) * (manual ? 12 : 10); }

class QueueTextWidthsTest : public QueueTest {
 protected:
  // Reads the queue and brings the widths to it, measuring nothing, as the grid does: by the rows
  // whose cells changed where the reading changed only cells.
  void reread() {
    const QueueRows::Change change = rows.load(modQZ::ConexionBD(), false);
    measured = 0;
    if (change == QueueRows::Change::Cells) {
      widths.updateCells(rows, rows.changedRows());
    } else {
      widths.update(rows);
    }
  }

  // Measures the rows that wait with a slice long past: a row each time; whether all are.
  bool measureARow() { return widths.measureUntil(rows, counted, QueueTextWidths::Clock::time_point{}); }

  // Reads the queue and measures every row that waits, counting the texts measured.
  void read() {
    reread();
    while (!measureARow()) {
    }
  }

  // Every column's width as measuring each text of the queue gives it.
  int widestShown(int column) {
    int widest = 0;
    for (int row = 0; row < rows.size(); ++row) {
      widest = std::max(widest, widthOf(rows[row].cells[static_cast<std::size_t>(column)], rows[row].manual));
    }
    return widest;
  }

  // Every text column as wide as its widest text, and each row's text as wide as it is.
  void expectEveryTextColumnAsWideAsItsWidestText(const std::string& step) {
    for (int column = 0; column < queueGrid::kColumns; ++column) {
      EXPECT_EQ(widths.widest(column), queueGrid::showsText(column) ? widestShown(column) : 0)
          << step << ", column " << column;
      for (int row = 0; row < rows.size(); ++row) {
        const int shown = widthOf(rows[row].cells[static_cast<std::size_t>(column)], rows[row].manual);
        EXPECT_EQ(widths.width(row, column), queueGrid::showsText(column) ? shown : 0)
            << step << ", row " << row << ", column " << column;
      }
    }
  }

  QueueRows rows;
  QueueTextWidths widths;
  int measured = 0;
  QueueTextWidths::Measure counted = [this](const std::string& text, bool manual) {
    ++measured;
    return widthOf(text, manual);
  };
};

}  // namespace

// A new wider text widens its column; once its row leaves, the column shrinks back to the
// widest text left; a manual order's bold counts; the hidden id and the pictures' columns are
// never measured. After each step every column is as wide as its widest text, no wider.
TEST_F(QueueTextWidthsTest, EachColumnFollowsItsWidestTextAsRowsComeChangeAndGo) {
  constexpr int kIdVenta = 3;
  queueOrder(1250, "A1");
  queueOrder(700, "A2");
  read();
  expectEveryTextColumnAsWideAsItsWidestText("two orders");
  EXPECT_EQ(widths.widest(kIdVenta), 20);

  const std::int32_t wide = queueOrder(900, "A-very-long-sale");
  read();
  EXPECT_EQ(widths.widest(kIdVenta), 160) << "a new wider row widens the column";
  expectEveryTextColumnAsWideAsItsWidestText("a wider order");

  modQZ::ConexionBD().execute("UPDATE Cola SET manual = 1 WHERE id1 = 'A-very-long-sale'");
  read();
  EXPECT_EQ(widths.widest(kIdVenta), 192) << "a manual order's bold";
  expectEveryTextColumnAsWideAsItsWidestText("a manual order");

  modQZ::ConexionBD().execute("UPDATE Cola SET id1 = 'A3' WHERE idQZ = " + std::to_string(wide));
  read();
  EXPECT_EQ(widths.widest(kIdVenta), 24) << "a widest text changed to a short one";
  expectEveryTextColumnAsWideAsItsWidestText("a changed order");

  queueOrder(900, "A-very-long-sale");
  read();
  modQZ::ConexionBD().execute("DELETE FROM Cola WHERE id1 = 'A-very-long-sale'");
  read();
  EXPECT_EQ(widths.widest(kIdVenta), 24) << "the widest row charged shrinks the column back";
  expectEveryTextColumnAsWideAsItsWidestText("the widest order charged");

  modQZ::ConexionBD().execute("DELETE FROM Cola");
  read();
  expectEveryTextColumnAsWideAsItsWidestText("an empty queue");
}

// Beside a long queue a charge measures nothing, and a new order only its own texts.
TEST_F(QueueTextWidthsTest, OnlyNewAndChangedRowsAreMeasured) {
  for (int order = 0; order < 50; ++order) queueOrder(100 + order, "B" + std::to_string(order));
  read();
  const int textsOfAnOrder = measured / 50;
  EXPECT_GT(textsOfAnOrder, 0);

  modQZ::ConexionBD().execute("DELETE FROM Cola WHERE id1 = 'B0'");
  read();
  EXPECT_EQ(measured, 0) << "a charged order";

  queueOrder(1250, "B50");
  read();
  EXPECT_EQ(measured, textsOfAnOrder) << "a new order";

  modQZ::ConexionBD().execute("UPDATE Cola SET importe = 99999 WHERE id1 = 'B7'");
  read();
  EXPECT_EQ(measured, textsOfAnOrder) << "a changed order";
  expectEveryTextColumnAsWideAsItsWidestText("after the changes");
}

// A reading measures nothing; the rows in sight are measured at once, the others in slices of
// a row at least, in the queue's order, the rows in sight not again; each column is as wide as
// the widest of the rows measured.
TEST_F(QueueTextWidthsTest, AReadingMeasuresNothingAndTheRowsInSightFirst) {
  constexpr int kIdVenta = 3;
  for (int order = 0; order < 50; ++order) queueOrder(100 + order, "B" + std::to_string(order));
  reread();
  EXPECT_EQ(measured, 0);
  EXPECT_EQ(widths.measuredRows(), 0);
  EXPECT_EQ(widths.widest(kIdVenta), 0);

  widths.measure(rows, 0, 10, counted);
  EXPECT_EQ(widths.measuredRows(), 10);
  const int textsOfAnOrder = measured / 10;
  EXPECT_GT(textsOfAnOrder, 0);
  EXPECT_EQ(widths.widest(kIdVenta), 20) << "B0 to B9";
  widths.measure(rows, 0, 10, counted);
  EXPECT_EQ(measured, 10 * textsOfAnOrder) << "rows in sight again";

  for (int row = 10; row < 49; ++row) {
    ASSERT_FALSE(measureARow()) << row;
    EXPECT_EQ(widths.measuredRows(), row + 1);
    EXPECT_EQ(widths.width(row, kIdVenta), widthOf(rows[row].cells[kIdVenta], false)) << "in the queue's order";
  }
  EXPECT_TRUE(measureARow());
  EXPECT_EQ(measured, 50 * textsOfAnOrder) << "every row once";
  expectEveryTextColumnAsWideAsItsWidestText("all measured");

  queueOrder(1250, "B50");
  reread();
  EXPECT_TRUE(widths.measureUntil(rows, counted, QueueTextWidths::Clock::now() + std::chrono::hours(1)))
      << "a slice long enough measures all that waits";
  EXPECT_EQ(measured, textsOfAnOrder) << "the new order";
}

// The queue read again while rows wait: the rows measured keep their widths, a changed one and
// the new ones wait, one that left takes its widths or its wait with it.
TEST_F(QueueTextWidthsTest, ARowsWidthsOutliveAReadingWhileOthersWait) {
  for (int order = 0; order < 50; ++order) queueOrder(100 + order, "B" + std::to_string(order));
  reread();
  widths.measure(rows, 0, 10, counted);
  const int textsOfAnOrder = measured / 10;
  modQZ::ConexionBD().execute("UPDATE Cola SET id1 = 'changed' WHERE id1 = 'B5'");
  modQZ::ConexionBD().execute("DELETE FROM Cola WHERE id1 IN ('B0', 'B20')");
  queueOrder(1250, "B50");
  reread();
  EXPECT_EQ(widths.measuredRows(), 8) << "B1 to B9 but the changed B5";
  while (!measureARow()) {
  }
  EXPECT_EQ(measured, 41 * textsOfAnOrder) << "49 rows, 8 of them measured";
  expectEveryTextColumnAsWideAsItsWidestText("after the changes");
}

// Cells changed while rows wait, whoever wrote them: a measured row changed waits again, before
// the rows that waited already, which keep waiting; the others keep their widths.
TEST_F(QueueTextWidthsTest, RowsWhoseCellsChangedWaitAgainBesideThoseThatWaited) {
  for (int order = 0; order < 50; ++order) queueOrder(100 + order, "B" + std::to_string(order));
  reread();
  for (int row = 0; row < 10; ++row) ASSERT_FALSE(measureARow());
  const int textsOfAnOrder = measured / 10;
  modQZ::ConexionBD().execute("UPDATE Cola SET vendedor = 'a seller with a long name' WHERE id1 = 'B5'");
  otherProgramWrites("UPDATE Cola SET manual = 1 WHERE id1 = 'B30'");
  reread();
  EXPECT_EQ(rows.changedRows(), (std::vector<int>{5, 30}));
  EXPECT_EQ(widths.measuredRows(), 9) << "B0 to B9 but the changed B5";
  EXPECT_FALSE(measureARow());
  EXPECT_EQ(widths.measuredRows(), 10) << "B5 first";
  EXPECT_EQ(widths.width(5, 7), widthOf("a seller with a long name", false));
  while (!measureARow()) {
  }
  EXPECT_EQ(measured, 41 * textsOfAnOrder);
  expectEveryTextColumnAsWideAsItsWidestText("after the changes");
}

// The grid lays itself out anew only where a column's widest text changed. A column out of sight
// (the second ID, the seller, ... by default) is never measured and stays 0 wide, and a row whose
// cells changed keeps its widths counted until it is measured anew: another program's edit of a
// hidden column's widest text, or of a hidden text beside a shown column's widest, leaves every
// column as wide as it was, while the row waits and once it is measured, and measures only the
// row's texts in sight.
TEST_F(QueueTextWidthsTest, AnEditThatChangesNoTextInSightLeavesEveryColumnAsWideAsItWas) {
  widths.showColumns(queueGrid::textColumnsShown(GlobalVars::configuracio()));
  for (int order = 0; order < 50; ++order) queueOrder(100 + order, "B" + std::to_string(order));
  queueOrder(150, "THE-WIDEST-TICKET");
  read();
  EXPECT_EQ(measured, 51 * 3) << "the date, the ticket and the amount of each order";
  const auto everyWidest = [this] {
    std::array<int, queueGrid::kColumns> all{};
    for (int column = 0; column < queueGrid::kColumns; ++column) {
      all[static_cast<std::size_t>(column)] = widths.widest(column);
    }
    return all;
  };
  const std::array<int, queueGrid::kColumns> before = everyWidest();
  EXPECT_EQ(before[4], 0) << "the second ID, out of sight";
  const std::vector<std::pair<std::string, std::string>> edits = {
      {"the widest second ID", "UPDATE Cola SET id2 = 'A-SECOND-ID-WIDER-THAN-ANY' WHERE id1 = 'B30'"},
      {"a seller beside the widest ticket", "UPDATE Cola SET vendedor = 'V99' WHERE id1 = 'THE-WIDEST-TICKET'"},
  };
  for (const auto& [name, sql] : edits) {
    SCOPED_TRACE(name);
    otherProgramWrites(sql);
    reread();
    EXPECT_EQ(widths.measuredRows(), 50) << "the row waits";
    EXPECT_EQ(everyWidest(), before) << "while the row waits";
    while (!measureARow()) {
    }
    EXPECT_EQ(everyWidest(), before) << "once it is measured";
    EXPECT_EQ(measured, 3);
  }
}

// The settings bring a column into sight, or take one out of it: every row waits to be measured
// again, in the columns now in sight only; the same columns told again measure nothing.
TEST_F(QueueTextWidthsTest, ColumnsBroughtIntoSightOrTakenOutOfItMeasureEveryRowAgain) {
  constexpr int kSeller = 7;
  for (int order = 0; order < 20; ++order) queueOrder(100 + order, "B" + std::to_string(order));
  read();
  const int everyText = measured;
  std::vector<bool> shown = queueGrid::textColumnsShown(GlobalVars::configuracio());
  for (const bool seller : {true, false}) {
    SCOPED_TRACE(seller ? "the seller shown" : "the seller hidden");
    shown[kSeller] = seller;
    widths.showColumns(shown);
    EXPECT_EQ(widths.measuredRows(), 0);
    measured = 0;
    while (!measureARow()) {
    }
    EXPECT_EQ(measured, 20 * (seller ? 4 : 3));
    EXPECT_EQ(widths.widest(kSeller), seller ? widestShown(kSeller) : 0);
    EXPECT_EQ(widths.widest(3), widestShown(3));
    widths.showColumns(shown);
    EXPECT_EQ(widths.measuredRows(), 20) << "the same columns";
  }
  EXPECT_GT(everyText, 20 * 4) << "every text column in sight until told";
}
