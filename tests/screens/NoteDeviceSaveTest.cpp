/*
 * Tests the note-device save functions, which turn a screen's typed entries into a new DeviceTable
 * or a refusal text, along with the QZR740 box mapping and where an edited table starts.
 * saveMultiDeviceEntries reads ports from a CableBoard and takes a major number and a factor that
 * multiplies each denomination. saveQZR740Entries and savePlekEntries take their own entries with
 * the same factor. Results are checked through NoteSave's accepted() and refusal, and through
 * describe, which flattens a record into one string.
 */
#include "suite/screens/NoteDeviceSave.h"

#include <gtest/gtest.h>

#include "suite/screens/CableBoard.h"
#include "suite/screens/ModelChoice.h"
#include "suite/screens/NoteDeviceSlots.h"
#include "tests/support/TestFolders.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Every refusal starts with this sentence; most add a line that names the cause.
const std::string kFailed = "La configuración del billetero no se ha efectuado con éxito.";
const std::string kPortsRefused = kFailed + "\n La conexión de los puertos no es correcta.";
const std::string kDenominationsRefused = kFailed + "\n Revise las denominaciones introducidas.";

// A device record as "type|items|texts...|first,second..." over all four texts and pairs.
std::string describe(const DeviceRecord& record) {
  // Writes the type and item count, then the four texts, then each pair as first,second, so an
  // empty pair shows as ",".
  std::string text = std::to_string(record.type) + "|" + std::to_string(record.itemCount);
  for (const std::string& item : record.texts) text += "|" + item;
  for (const TextPair& pair : record.pairs) text += "|" + pair.first + "," + pair.second;
  return text;
}

DeviceTable karnWith(std::vector<int> types) {
  DeviceTable table;
  applyModelTemplate(table, 6);
  // The result of addNoteDevice is not checked here, so a refused type simply leaves the table
  // shorter.
  for (const int type : types) addNoteDevice(table, type, 2);
  return table;
}

class NoteDeviceSaveTest : public testing::Test {
 protected:
  /// A board over `table` with these connector clicks made.
  CableBoard& cabled(const DeviceTable& table, std::vector<int> clicks) {
    // The board is rebuilt on every call and cleared before the clicks are replayed in order.
    board.emplace(table);
    board->Clear();
    for (const int id : clicks) board->Click(id);
    // The board lives in the fixture, so the returned reference stays valid through the save call
    // that uses it.
    return *board;
  }

  TestFolders folders;
  std::optional<CableBoard> board;
};

MultiDeviceEntries entries(std::string currency, std::vector<std::array<std::string, 4>> slots) {
  MultiDeviceEntries typed{std::move(currency), {}};
  // Every slot starts as four "0" texts. A given slot replaces all four, so any value it leaves
  // out becomes an empty string, not "0".
  for (auto& slot : typed.denominations) slot = {"0", "0", "0", "0"};
  for (std::size_t s = 0; s < slots.size(); ++s) typed.denominations[s] = slots[s];
  return typed;
}

}  // namespace

TEST_F(NoteDeviceSaveTest, TwoCabledSCRsSaveTheirPortsAndDenominations) {
  const DeviceTable table = karnWith({kSCR, kSCR});
  // Factor 100 turns 5, 10, 20 and 50 into 500, 1000, 2000 and 5000. The clicks cable both SCRs,
  // whose first texts become 3 and 4.
  const NoteSave save = saveMultiDeviceEntries(table, entries("EUR", {{"5", "10", "0", "0"}, {"20", "50", "0", "0"}}),
                                               cabled(table, {1, 3, 4, 5}), 2, 100);
  ASSERT_TRUE(save.accepted()) << utf8(save.refusal);
  EXPECT_EQ(describe(save.table.devices[1]), "4|1|3|0|0|0|500,EUR|1000,EUR|,|,");
  EXPECT_EQ(describe(save.table.devices[2]), "4|1|4|0|0|0|2000,EUR|5000,EUR|,|,");
  // The cabinet record in slot 0 comes through unchanged, and the count of 3 includes it.
  EXPECT_EQ(describe(save.table.devices[0]), describe(table.devices[0]));
  EXPECT_EQ(save.table.deviceCount, 3);
}

TEST_F(NoteDeviceSaveTest, EachRefusalOfTheMultiDeviceScreen) {
  struct Row {
    const char* name;
    std::vector<int> types;
    std::vector<int> clicks;
    int major;
    MultiDeviceEntries typed;
    std::string refusal;
  };
  const std::string slot2First = kFailed + "\n La primera denominación del billetero Nº2 es incorrecta.";
  // Rows show the order of checks. The currency must be three characters. Every device must be on
  // a cable before a later slot's denominations are judged. Denominations are then checked slot by
  // slot. A value repeated in a later slot gets the general denominations message rather than one
  // naming a slot.
  const Row rows[] = {
      {"a code of two letters", {kSCR}, {1, 3}, 2, entries("EU", {{"5", "10"}}), kFailed},
      {"a code of four", {kSCR}, {1, 3}, 2, entries("EURO", {{"5", "10"}}), kFailed},
      {"slot 2 on no cable", {kSCR, kSCR}, {1, 3}, 2, entries("EUR", {{"5", "10"}, {"20", "50"}}), kPortsRefused},
      {"a pending input is on no cable", {kSCR}, {3}, 2, entries("EUR", {{"5", "10"}}), kPortsRefused},
      {"a zero", {kSCR, kSCR}, {1, 3, 4, 5}, 2, entries("EUR", {{"5", "10"}, {"", "50"}}), slot2First},
      {"too large", {kSCR}, {1, 3}, 2, entries("EUR", {{"5", "999999"}}),
       kFailed + "\n La segunda denominación del billetero Nº1 es incorrecta."},
      {"a repeat in a later slot", {kSCR, kSCR}, {1, 3, 4, 5}, 2, entries("EUR", {{"5", "10"}, {"10", "50"}}),
       kDenominationsRefused},
      {"the port comes before a later zero", {kSCR, kSCR}, {}, 2, entries("EUR", {{"5", "10"}, {"0", "50"}}),
       kPortsRefused},
      {"a UBA's denomination too large", {kUBA}, {1, 3}, 2, entries("EUR", {{"5", "10", "20", "99999"}}),
       kFailed + "\n 1 es incorrecta."},
  };
  for (const Row& row : rows) {
    const DeviceTable table = karnWith(row.types);
    const NoteSave save = saveMultiDeviceEntries(table, row.typed, cabled(table, row.clicks), row.major, 65535);
    EXPECT_EQ(utf8(save.refusal), row.refusal) << row.name;
  }
}

TEST_F(NoteDeviceSaveTest, WhatTheOtherMultiDeviceTablesSave) {
  {
    const DeviceTable table = karnWith({kSCR, kSCR});
    // Under major 3 no cable is needed, and the first texts become 7 and 8. With factor 1, 05
    // saves as 5; repeats are judged on the typed text, so 05 beside 5 is not refused.
    const NoteSave save =
        saveMultiDeviceEntries(table, entries("EUR", {{"05", "10"}, {"5", "50"}}), cabled(table, {}), 3, 1);
    ASSERT_TRUE(save.accepted()) << "major 3 needs no cable; 05 and 5 differ";
    EXPECT_EQ(describe(save.table.devices[1]), "4|1|7|0|0|0|5,EUR|10,EUR|,|,");
    EXPECT_EQ(describe(save.table.devices[2]), "4|1|8|0|0|0|5,EUR|50,EUR|,|,");
  }
  {
    const DeviceTable table = karnWith({kUBA});
    const NoteSave save =
        saveMultiDeviceEntries(table, entries("EUR", {{"5", "0", "", "50"}}), cabled(table, {2, 3}), 2, 100);
    ASSERT_TRUE(save.accepted()) << "a UBA's four unchecked";
    EXPECT_EQ(describe(save.table.devices[1]), "11|1|5|0|0|0|500,EUR|0,EUR|0,EUR|5000,EUR");
  }
  {
    const DeviceTable table = karnWith({kBNF});
    // A BNF has no denominations, so the save writes only its port.
    const NoteSave save = saveMultiDeviceEntries(table, entries("EUR", {}), cabled(table, {1, 3}), 2, 100);
    ASSERT_TRUE(save.accepted());
    EXPECT_EQ(describe(save.table.devices[1]), "8|1|3|0|0|0|,|,|,|,") << "the port alone";
  }
  {
    const DeviceTable table = karnWith({});
    // With only the cabinet in the table there is nothing to refuse.
    EXPECT_TRUE(saveMultiDeviceEntries(table, entries("EUR", {}), cabled(table, {}), 2, 100).accepted());
  }
}

TEST_F(NoteDeviceSaveTest, QZR740SavesTheBoxesSwitchedOnInBoxOrder) {
  DeviceTable table;
  applyModelTemplate(table, 3);
  // Naming first fills the record's texts with the box codes, which the save then partly
  // overwrites.
  nameAllQZR740Boxes(table.devices[1]);
  const std::array<QZR740Box, 4> boxes = {{{true, "5"}, {false, "7"}, {true, "20"}, {false, ""}}};
  const NoteSave save = saveQZR740Entries(table, boxes, "eur", 100);
  ASSERT_TRUE(save.accepted());
  // Only switched-on boxes count, in box order. Boxes 0 and 2 give two items: their codes 5 and 4
  // lead the texts, and the named 4 and 3 stay behind them. The disabled box's 7 is ignored, and
  // the currency is kept lowercase as typed.
  EXPECT_EQ(describe(save.table.devices[1]), "2|2|5|4|4|3|500,eur|2000,eur|,|,");

  const std::array<QZR740Box, 4> none = {};
  // With no box switched on, the save stores zero items instead of refusing.
  EXPECT_EQ(saveQZR740Entries(table, none, "EUR", 100).table.devices[1].itemCount, 0);
  // An empty, zero, non-numeric or five-digit value in a switched-on box gets the general
  // denominations refusal.
  for (const char* bad : {"", "0", "abc", "99999"}) {
    const std::array<QZR740Box, 4> refused = {{{true, "5"}, {true, bad}, {false, ""}, {false, ""}}};
    EXPECT_EQ(utf8(saveQZR740Entries(table, refused, "EUR", 65535).refusal), kDenominationsRefused) << bad;
  }
}

TEST_F(NoteDeviceSaveTest, PlekSavesItsTwoDenominations) {
  DeviceTable table;
  applyModelTemplate(table, 9);
  const NoteSave save = savePlekEntries(table, "10", "20a", "EUR", 100);
  ASSERT_TRUE(save.accepted());
  // Leading digits are read, so 20a saves as 2000; the first text becomes 7 and the other three
  // are empty.
  EXPECT_EQ(describe(save.table.devices[1]), "14|1|7||||1000,EUR|2000,EUR|,|,");
  for (const auto& [first, second] : {std::pair{"0", "20"}, {"10", ""}, {"abc", "20"}, {"70000", "1"}}) {
    EXPECT_EQ(utf8(savePlekEntries(table, first, second, "EUR", 65535).refusal), kDenominationsRefused) << first << second;
  }
}

TEST(QZR740Boxes, AShowSwitchesOnTheBoxesTheRecordNames) {
  // The first two texts name box codes 5 and 3, while 9 names no box; the pairs are 1000 and 2050.
  DeviceRecord device{2, 2, {"5", "3", "9", "9"}, {TextPair{"1000", "EUR"}, TextPair{"2050", "EUR"}, TextPair{}, TextPair{}}};
  // Dividing by factor 100 gives 10 and 20, with the remainder of 2050 dropped. Boxes whose codes
  // are not named stay off and show 0.
  auto boxes = qzr740BoxesOf(device, 100);
  EXPECT_TRUE(boxes[0].enabled);
  EXPECT_EQ(boxes[0].text, "10");
  EXPECT_FALSE(boxes[1].enabled);
  EXPECT_EQ(boxes[1].text, "0");
  EXPECT_FALSE(boxes[2].enabled);
  EXPECT_TRUE(boxes[3].enabled);
  EXPECT_EQ(boxes[3].text, "20");
  EXPECT_EQ(qzr740BoxesOf(device, 0)[0].text, "10") << "factor 0 counts as 100";

  device.itemCount = 1;
  EXPECT_FALSE(qzr740BoxesOf(device, 100)[3].enabled) << "items past the count name nothing";
  device.type = 4;
  for (const QZR740Box& box : qzr740BoxesOf(device, 100)) EXPECT_FALSE(box.enabled) << "not a QZR740 record";

  // Naming sets four items and the codes 5, 6, 4 and 3, empties the pairs and keeps the type. Once
  // the type is 2 again, every box is on with 0.
  nameAllQZR740Boxes(device);
  EXPECT_EQ(describe(device), "4|4|5|6|4|3|,|,|,|,");
  device.type = 2;
  for (const QZR740Box& box : qzr740BoxesOf(device, 100)) {
    EXPECT_TRUE(box.enabled);
    EXPECT_EQ(box.text, "0");
  }
}

TEST(QZR740Boxes, WindowIdsAreTheSlotCodes) {
  // Boxes 0 to 3 answer to ids 5, 6, 4 and 3; any other id, a negative one included, maps to no
  // box.
  const std::pair<int, std::optional<std::size_t>> rows[] = {{5, 0}, {6, 1}, {4, 2}, {3, 3},
                                                             {1, std::nullopt}, {7, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [id, box] : rows) EXPECT_EQ(qzr740BoxOfId(id), box) << id;
}

TEST(NoteDeviceEdit, WhereTheEditedTableStarts) {
  DeviceTable mirtaTorve;
  applyModelTemplate(mirtaTorve, 5);
  addNoteDevice(mirtaTorve, kSCR, 2);
  DeviceTable karnTemplate;
  applyModelTemplate(karnTemplate, 6);
  DeviceTable mirtaTemplate;
  applyModelTemplate(mirtaTemplate, 5);

  // With true, a template of another model (6 against the machine's 5) is kept, while a template
  // of the machine's own model gives way to the machine's devices. With false, the machine's
  // devices are taken in every case.
  DeviceTable edited = karnTemplate;
  startMultiDeviceEdit(edited, mirtaTorve, true);
  EXPECT_EQ(edited.devices[0].type, 5) << "another model's template is kept";
  edited = mirtaTemplate;
  startMultiDeviceEdit(edited, mirtaTorve, true);
  EXPECT_EQ(edited.deviceCount, 2) << "the machine's own model: its devices";
  edited = karnTemplate;
  startMultiDeviceEdit(edited, mirtaTorve, false);
  EXPECT_EQ(edited.deviceCount, 2) << "from anywhere else: its devices";

  DeviceTable plekTemplate;
  applyModelTemplate(plekTemplate, 9);
  DeviceTable plekStandard;
  applyModelTemplate(plekStandard, 8);
  // startSingleDeviceEdit reports whether the template was kept. Refusing it replaces the edited
  // table with the machine's, so the template's type 14 gives way to 10.
  edited = plekTemplate;
  EXPECT_TRUE(startSingleDeviceEdit(edited, plekStandard, true));
  EXPECT_EQ(edited.devices[1].type, 14) << "the template, though both tables give model id 0";
  EXPECT_FALSE(startSingleDeviceEdit(edited, plekStandard, false));
  EXPECT_EQ(edited.devices[1].type, 10) << "a cancelled template is not saved later";
}
