#include "monitor/queue/QueueTextWidths.h"

#include <algorithm>

#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

// A text's width in these tests: ten a character, twelve in a manual order's bold.
int widthOf(const std::string& text, bool manual) { return static_cast<int>(text.size()) * (manual ? 12 : 10); }

class QueueTextWidthsTest : public QueueTest {
 protected:
  // Reads the queue and brings the widths to it, counting the texts measured.
  void read() {
    rows.load(modQZ::ConexionBD(), false);
    measured = 0;
    widths.update(rows, [this](const std::string& text, bool manual) {
      ++measured;
      return widthOf(text, manual);
    });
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
