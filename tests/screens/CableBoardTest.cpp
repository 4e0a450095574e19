/*
 * Tests CableBoard, which joins ten connectors by cables. A click makes an end pending and a
 * second click joins or refuses it, and removals cascade along a bus. Slot port texts load and
 * report the cables, and each connector has a colour index and a picture name. Connector 1 is head
 * 1 and 2 is head 2; slot n's input is 2n+1 and its output 2n+2.
 */
#include "suite/screens/CableBoard.h"

#include <gtest/gtest.h>

namespace {

// Connectors 1 to 10 as one digit each: 0 to 3 the cable, 4 a bus end, 5 pending, 6 free.
std::string coloursOf(const CableBoard& board) {
  std::string digits;
  for (int id = 1; id <= CableBoard::kConnectors; ++id) digits += static_cast<char>('0' + board.ColourOf(id));
  return digits;
}

std::string linksOf(const CableBoard& board) {
  std::string flags;
  for (int id = 1; id <= CableBoard::kConnectors; ++id) flags += board.IsLinked(id) ? 'L' : '-';
  return flags;
}

// Only devices 1 and 2 get the type. With type 8 or 11 a cable into the device ends its bus at its
// output at once, while type 4 leaves that output free.
DeviceTable tableWithFirstDevice(int type) {
  DeviceTable table;
  table.deviceCount = 3;
  table.devices[1].type = type;
  table.devices[2].type = type;
  return table;
}

// pending is the connector waiting for a second click, 0 for none.
struct ClickCase {
  const char* name;
  int firstDeviceType;
  std::vector<int> clicks;
  const char* colours;  // after the clicks
  int pending;
};

}  // namespace

TEST(CableBoard, ClickSequences) {
  // Reading "0606666666" for {1, 3}: connectors 1 and 3 carry cable 0 and the rest are free. A
  // refused join keeps the first end pending and marked 5, as in {3, 5}, where 3 waits and 5 stays
  // free.
  const ClickCase cases[] = {
      {"head 1 then slot 1's input: cable 0", 4, {1, 3}, "0606666666", 0},
      {"then slot 1's output and slot 2's input: cable 1, slot 2's output ends the bus", 4, {1, 3, 4, 5}, "0601146666", 0},
      {"the bus end ignores clicks", 4, {1, 3, 4, 5, 6}, "0601146666", 0},
      {"a click on head 1 removes cables 0 and 1", 4, {1, 3, 4, 5, 1}, "6666666666", 0},
      {"so does a click on slot 1's input", 4, {1, 3, 4, 5, 3}, "6666666666", 0},
      {"a click on cable 1's end removes only cable 1", 4, {1, 3, 4, 5, 5}, "0606666666", 0},
      {"with a BNF first, its output ends bus A at once", 8, {1, 3}, "0604666666", 0},
      {"with a UBA first, bus B ends at its device too", 11, {2, 5}, "6266246666", 0},
      {"an SCR first leaves its output free", 4, {2, 5}, "6266266666", 0},
      {"head 1 then head 2: refused, head 1 pending", 4, {1, 2}, "5666666666", 1},
      {"two inputs: refused", 4, {3, 5}, "6656666666", 3},
      {"two outputs: refused", 4, {1, 3, 4, 6}, "0605666666", 4},
      {"a head and an output: refused", 4, {1, 3, 2, 4}, "0506666666", 2},
      {"an output whose input has no cable cannot start one", 4, {4}, "6666666666", 0},
      {"an input first, then head 2: cable 2", 4, {5, 2}, "6266266666", 0},
      {"a second click on the pending end cancels it", 4, {3, 3}, "6666666666", 0},
      {"an input pending, then a click on linked head 1 frees it and removes cables 0 and 1", 4,
       {1, 3, 4, 5, 7, 1}, "6666666666", 0},
      {"a click on a cabled connector while an end is pending removes that cable, joins nothing", 4,
       {1, 3, 2, 5, 4, 5}, "0606666666", 0},
      {"nor two free inputs in the other order", 4, {5, 3}, "6666566666", 5},
      {"bus B continues from the output of the device on cable 2", 4, {2, 3, 4, 5}, "6223346666", 0},
      {"cable 3's device ends bus B", 4, {2, 3, 4, 5, 6, 7}, "6223345666", 7},
      {"connectors outside 1 to 10 are ignored", 4, {0, 11, -3}, "6666666666", 0},
  };
  for (const ClickCase& c : cases) {
    const DeviceTable table = tableWithFirstDevice(c.firstDeviceType);
    CableBoard board(table);
    board.Clear();
    for (const int id : c.clicks) board.Click(id);
    EXPECT_EQ(coloursOf(board), c.colours) << c.name;
    EXPECT_EQ(board.Pending(), c.pending) << c.name;
  }
}

TEST(CableBoard, LinkedFlagsFollowTheColours) {
  DeviceTable table = tableWithFirstDevice(4);
  CableBoard board(table);
  board.Clear();
  board.Click(1);
  EXPECT_EQ(linksOf(board), "L---------") << "the pending end is linked";
  board.Click(3);
  board.Click(4);
  board.Click(5);
  EXPECT_EQ(linksOf(board), "L-LLLL----") << "cables and the bus end";
  board.Click(1);
  EXPECT_EQ(linksOf(board), "----------");
}

TEST(CableBoard, RemovingTheFirstCableOfABusRemovesItsContinuation) {
  DeviceTable table = tableWithFirstDevice(4);
  CableBoard board(table);
  board.Clear();
  // Cables 0 and 1 make bus A, ending at connector 6. Cable 2, from head 2 to slot 3's input, and
  // cable 3, from its output to slot 4's input, make bus B, ending at 10.
  for (const int id : {1, 3, 4, 5, 2, 7, 8, 9}) board.Click(id);
  ASSERT_EQ(coloursOf(board), "0201142334");
  // Removing cable 2 also takes cable 3 and bus B's end, while bus A stays whole.
  board.RemoveCable(2);
  EXPECT_EQ(coloursOf(board), "0601146666");
  EXPECT_FALSE(board.HasCable(2));
  EXPECT_FALSE(board.HasCable(3));
  board.RemoveCable(1);
  EXPECT_EQ(coloursOf(board), "0606666666") << "cable 1 alone leaves cable 0";
  // Cable numbers outside 0 to 3 change nothing.
  board.RemoveCable(4);
  board.RemoveCable(-1);
  EXPECT_EQ(coloursOf(board), "0606666666");
}

TEST(CableBoard, LoadingDrawsTheCablesThePortsName) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, const char*>> ports;  // slot, port text
    const char* colours;
  };
  // A slot's text names the cable on its input, "3" to "6" for cables 0 to 3, and a leading blank
  // is accepted. Cables 0 and 2 start at heads 1 and 2, and cables 1 and 3 at the output of the
  // slot on the cable before, so cable 1 has no start in the third row. Slots outside 1 to 4 and
  // other texts draw nothing.
  const Row rows[] = {
      {"cable 1 from slot 1's output to slot 2's input", {{1, "3"}, {2, "4"}}, "0601146666"},
      {"bus B the same way; other texts draw nothing", {{1, "5"}, {2, "6"}, {3, "2"}, {4, "x"}}, "6223346666"},
      {"cable 1 without cable 0: nothing continues it", {{0, "3"}, {5, "3"}, {1, " 4"}, {2, "-3"}}, "6614666666"},
  };
  const DeviceTable table = tableWithFirstDevice(4);
  for (const Row& row : rows) {
    CableBoard board(table);
    board.Clear();
    for (const auto& [slot, port] : row.ports) board.LoadPort(slot, port);
    board.ContinueCables();
    board.Redraw();
    EXPECT_EQ(coloursOf(board), row.colours) << row.name;
    if (row.ports.size() == 2) {
      EXPECT_EQ(linksOf(board), "L-LLLL----");
    }
  }
}

TEST(CableBoard, PortTexts) {
  DeviceTable table = tableWithFirstDevice(4);
  CableBoard board(table);
  board.Clear();
  for (const int id : {1, 3, 4, 5, 2, 7, 8, 9}) board.Click(id);
  // Under major 2 each slot's text is 3 plus the number of the cable on its input.
  const std::optional<std::string> expected[] = {"3", "4", "5", "6"};
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(board.PortText(slot, 2), expected[slot - 1]) << slot;

  board.Clear();
  board.Click(3);
  EXPECT_EQ(board.PortText(1, 2), std::nullopt) << "pending";
  EXPECT_EQ(board.PortText(2, 2), std::nullopt) << "free";
  // Under major 3 the text is the slot number plus 6, whether or not the slot has a cable.
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(board.PortText(slot, 3), std::to_string(slot + 6)) << "major 3";
  EXPECT_EQ(board.PortText(0, 3), std::nullopt);
  EXPECT_EQ(board.PortText(5, 2), std::nullopt);
}

TEST(CableBoard, FreeingASlotRemovesItsCableAndAPendingEndOnIt) {
  DeviceTable table = tableWithFirstDevice(4);
  CableBoard board(table);
  board.Clear();
  for (const int id : {1, 3, 4, 5}) board.Click(id);
  // Freeing slot 2 takes cable 1, which ends on its input, and the bus end at its output; cable 0
  // stays.
  board.FreeSlot(2);
  EXPECT_EQ(coloursOf(board), "0606666666");

  // Slot 1's output can be pending now that cable 0 reaches its input.
  board.Click(4);
  ASSERT_EQ(board.Pending(), 4);
  board.FreeSlot(1);
  EXPECT_EQ(coloursOf(board), "6666666666") << "slot 1's cable and its pending output";
  EXPECT_EQ(board.Pending(), 0);

  board.Click(5);
  board.FreeSlot(2);
  EXPECT_EQ(board.Pending(), 0) << "a free input that was pending";
  EXPECT_EQ(coloursOf(board), "6666666666");

  board.Click(1);
  board.FreeSlot(2);
  EXPECT_EQ(board.Pending(), 1) << "a pending end elsewhere stays";
  EXPECT_EQ(coloursOf(board), "5666666666") << "and keeps its mark";
  board.Click(1);
  EXPECT_EQ(board.Pending(), 0) << "a second click still cancels it";
}

TEST(CableBoard, PicturesOfTheColours) {
  const char* expected[] = {"CON_BLAU", "CON_VERD", "CON_GROC", "CON_ROSA", "CON_STOP", "CON_BLANC", "CON_GRIS"};
  // Colours 0 to 6 map to their pictures in order, and any other value gets the same picture as a
  // free connector.
  for (int colour = 0; colour <= 6; ++colour) EXPECT_STREQ(CableBoard::PictureOf(colour), expected[colour]);
  EXPECT_STREQ(CableBoard::PictureOf(7), "CON_GRIS");
  EXPECT_STREQ(CableBoard::PictureOf(-1), "CON_GRIS");
}
