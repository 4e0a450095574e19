/*
 * Tests the slot rules for note devices on a DeviceTable whose slot 0 holds the cabinet and whose
 * later slots hold up to four devices. The rules cover which devices may be added or removed under
 * a given major, how a record is reset, the picture each type button and slot shows, where the
 * cabinet is drawn, and how an unknown first device is dropped. tableOf builds tables and typesOf
 * reads them back, both skipping the cabinet slot.
 */
#include "suite/screens/NoteDeviceSlots.h"

#include <gtest/gtest.h>

namespace {

// A cabinet and the devices of the given types in slots 1, 2, ...
DeviceTable tableOf(std::vector<int> types) {
  DeviceTable table;
  // The count includes the cabinet, so an empty list still gives 1; a table with count 0 has no
  // cabinet.
  table.deviceCount = 1 + static_cast<int>(types.size());
  table.devices[0].type = 5;
  for (std::size_t i = 0; i < types.size(); ++i) table.devices[i + 1].type = types[i];
  return table;
}

std::vector<int> typesOf(const DeviceTable& table) {
  std::vector<int> types;
  for (int i = 1; i < table.deviceCount; ++i) types.push_back(table.devices[static_cast<std::size_t>(i)].type);
  return types;
}

// "+QZSCR_NOM_SELECCIONAT": enabled with that picture; "-...": disabled, showing that one.
std::string looks(const TypeButtonLook& button) {
  // A disabled button reports its disabled picture, so one string holds both the state and the
  // picture actually shown.
  return (button.enabled ? "+" : "-") + std::string(button.enabled ? button.picture : button.disabledPicture);
}

}  // namespace

TEST(DeviceRecord, ResetTextsZeroesTheTextsAndEmptiesThePairsOnly) {
  DeviceRecord record;
  record.type = 11;
  record.itemCount = 3;
  record.texts = {"3", "x", "y", "z"};
  record.pairs = {TextPair{"500", "EUR"}, TextPair{"1000", "EUR"}, TextPair{"a", "b"}, TextPair{"c", "d"}};
  // Only texts and pairs change: each text becomes "0" and both halves of every pair become empty.
  record.ResetTexts();
  EXPECT_EQ(record.type, 11);
  EXPECT_EQ(record.itemCount, 3);
  EXPECT_EQ(record.texts, (std::array<std::string, 4>{"0", "0", "0", "0"}));
  for (const TextPair& pair : record.pairs) {
    EXPECT_EQ(pair.first, "");
    EXPECT_EQ(pair.second, "");
  }
}

TEST(NoteDeviceSlots, AddingAndRemovingFollowTheLimits) {
  struct Row {
    const char* name;
    std::vector<int> before;
    int major;
    int add;     // a type to add, or 0
    int remove;  // a slot to remove, or 0
    bool done;
    std::vector<int> after;
  };
  // Under major 2 up to four SCRs stack, and under major 3 two. A BNF or UBA goes only into an
  // empty machine, and nothing may join it. Type 2 is never added. Only the last device may be
  // removed, and a slot past the count cannot be.
  const Row rows[] = {
      {"SCR into an empty machine", {}, 2, kSCR, 0, true, {kSCR}},
      {"BNF into an empty machine", {}, 2, kBNF, 0, true, {kBNF}},
      {"UBA into an empty machine", {}, 2, kUBA, 0, true, {kUBA}},
      {"SCRs stack", {kSCR, kSCR}, 2, kSCR, 0, true, {kSCR, kSCR, kSCR}},
      {"four SCRs are the limit", {kSCR, kSCR, kSCR, kSCR}, 2, kSCR, 0, false, {kSCR, kSCR, kSCR, kSCR}},
      {"two under major 3", {kSCR, kSCR}, 3, kSCR, 0, false, {kSCR, kSCR}},
      {"a second under major 3", {kSCR}, 3, kSCR, 0, true, {kSCR, kSCR}},
      {"no BNF beside an SCR", {kSCR}, 2, kBNF, 0, false, {kSCR}},
      {"no UBA beside an SCR", {kSCR}, 2, kUBA, 0, false, {kSCR}},
      {"nothing beside a BNF", {kBNF}, 2, kSCR, 0, false, {kBNF}},
      {"nothing beside a UBA", {kUBA}, 2, kBNF, 0, false, {kUBA}},
      {"no other type", {}, 2, 2, 0, false, {}},
      {"the last device goes", {kSCR, kSCR}, 2, 0, 2, true, {kSCR}},
      {"not one before it", {kSCR, kSCR}, 2, 0, 1, false, {kSCR, kSCR}},
      {"the BNF goes", {kBNF}, 2, 0, 1, true, {}},
      {"an empty slot cannot go", {kSCR}, 2, 0, 2, false, {kSCR}},
      {"the limit left", {kSCR, kSCR, kSCR, kSCR}, 2, 0, 4, true, {kSCR, kSCR, kSCR}},
  };
  for (const Row& row : rows) {
    DeviceTable table = tableOf(row.before);
    // A nonzero add picks the add call; otherwise the row removes.
    const bool done = row.add ? addNoteDevice(table, row.add, row.major) : removeNoteDevice(table, row.remove);
    EXPECT_EQ(done, row.done) << row.name;
    EXPECT_EQ(typesOf(table), row.after) << row.name;
  }
}

TEST(NoteDeviceSlots, AnAddedDeviceStartsWithOneItemAndResetTexts) {
  DeviceTable table = tableOf({kSCR});
  // Stale values in slot 2 show that adding overwrites the whole record instead of keeping them.
  table.devices[2] = {kUBA, 4, {"6", "a", "b", "c"}, {TextPair{"500", "EUR"}, TextPair{}, TextPair{}, TextPair{}}};
  ASSERT_TRUE(addNoteDevice(table, kSCR, 2));
  EXPECT_EQ(table.devices[2].type, kSCR);
  EXPECT_EQ(table.devices[2].itemCount, 1);
  EXPECT_EQ(table.devices[2].texts[0], "0");
  EXPECT_EQ(table.devices[2].pairs[0].first, "");
}

TEST(NoteDeviceSlots, NothingIsAddedToATableWithoutItsCabinet) {
  DeviceTable table;
  table.devices[0].type = 5;
  for (const int type : {kSCR, kBNF, kUBA}) EXPECT_FALSE(addNoteDevice(table, type, 2));
  // A count of 0 means no cabinet, so every add is refused and slot 0 is left alone.
  EXPECT_EQ(table.deviceCount, 0);
  EXPECT_EQ(table.devices[0].type, 5) << "the cabinet record is not overwritten";
  EXPECT_FALSE(removeNoteDevice(table, 0));
}

TEST(NoteDeviceSlots, TypeButtonsOfEachState) {
  struct Row {
    std::vector<int> types;
    int major;
    const char* scr;
    const char* bnf;
    const char* uba;
  };
  // An empty machine offers all three types plainly. With SCRs in, SCR shows as selected until its
  // limit (four under major 2, two under major 3) disables it, and the other types show as
  // disabled. A lone BNF or UBA turns its own button off with the DESACTIVAT picture and the
  // others with DESHABILITAT.
  const Row rows[] = {
      {{}, 2, "+QZSCR_NOM", "+QZBNF_NOM", "+QZUBA_NOM"},
      {{kSCR}, 2, "+QZSCR_NOM_SELECCIONAT", "-QZBNF_NOM_DESHABILITAT", "-QZUBA_NOM_DESHABILITAT"},
      {{kSCR, kSCR, kSCR}, 2, "+QZSCR_NOM_SELECCIONAT", "-QZBNF_NOM_DESHABILITAT", "-QZUBA_NOM_DESHABILITAT"},
      {{kSCR, kSCR, kSCR, kSCR}, 2, "-QZSCR_NOM_DESACTIVAT", "-QZBNF_NOM_DESHABILITAT", "-QZUBA_NOM_DESHABILITAT"},
      {{kSCR}, 3, "+QZSCR_NOM_SELECCIONAT", "-QZBNF_NOM_DESHABILITAT", "-QZUBA_NOM_DESHABILITAT"},
      {{kSCR, kSCR}, 3, "-QZSCR_NOM_DESACTIVAT", "-QZBNF_NOM_DESHABILITAT", "-QZUBA_NOM_DESHABILITAT"},
      {{kBNF}, 2, "-QZSCR_NOM_DESHABILITAT", "-QZBNF_NOM_DESACTIVAT", "-QZUBA_NOM_DESHABILITAT"},
      {{kUBA}, 3, "-QZSCR_NOM_DESHABILITAT", "-QZBNF_NOM_DESHABILITAT", "-QZUBA_NOM_DESACTIVAT"},
  };
  for (const Row& row : rows) {
    const TypeButtons buttons = typeButtons(tableOf(row.types), row.major);
    const std::string name = std::to_string(row.types.size()) + " devices, major " + std::to_string(row.major);
    EXPECT_EQ(looks(buttons.scr), row.scr) << name;
    EXPECT_EQ(looks(buttons.bnf), row.bnf) << name;
    EXPECT_EQ(looks(buttons.uba), row.uba) << name;
  }
  // The enabled picture stays filled even while the button is off: it is the selected one at the
  // SCR limit and the plain one beside a BNF.
  const TypeButtons scrs = typeButtons(tableOf({kSCR, kSCR}), 2);
  EXPECT_STREQ(scrs.scr.picture, "QZSCR_NOM_SELECCIONAT");
  EXPECT_STREQ(typeButtons(tableOf({kSCR, kSCR, kSCR, kSCR}), 2).scr.picture, "QZSCR_NOM_SELECCIONAT");
  EXPECT_STREQ(typeButtons(tableOf({kBNF}), 2).scr.picture, "QZSCR_NOM");
  DeviceTable noCabinet;
  // A default table has no cabinet, so even SCR is disabled.
  EXPECT_EQ(looks(typeButtons(noCabinet, 2).scr), "-QZSCR_NOM_DESHABILITAT");
}

TEST(NoteDeviceSlots, HowEachSlotIsDrawn) {
  struct Row {
    std::vector<int> types;
    int slot;
    int major;
    bool shown;
    const char* picture;
    int y;
    int boxes;
    bool portBox;
  };
  // An SCR is drawn at y 110 with two boxes, a BNF at y 204 with none, and a UBA with four; under
  // major 3 the port box is dropped. Slot 0, slots past the count, slot 5, the unknown type 7 and
  // a BNF after an SCR are not shown, which leaves an empty picture at y 110.
  const Row rows[] = {
      {{kSCR}, 1, 2, true, "QZSCR", 110, 2, true},  {{kSCR}, 1, 3, true, "QZSCR", 110, 2, false},
      {{kBNF}, 1, 2, true, "QZBNF", 204, 0, true},  {{kUBA}, 1, 2, true, "QZUBA", 110, 4, true},
      {{kSCR, kSCR}, 2, 2, true, "QZSCR", 110, 2, true}, {{kSCR}, 2, 2, false, "", 110, 0, false},
      {{kSCR, kBNF}, 2, 2, false, "", 110, 0, false},   {{7}, 1, 2, false, "", 110, 0, false},
      {{kSCR}, 0, 2, false, "", 110, 0, false},         {{kSCR}, 5, 2, false, "", 110, 0, false},
  };
  for (const Row& row : rows) {
    const SlotLook look = slotLook(tableOf(row.types), row.slot, row.major);
    const std::string name = "slot " + std::to_string(row.slot) + " of " + std::to_string(row.types.size());
    EXPECT_EQ(look.shown, row.shown) << name;
    EXPECT_STREQ(look.picture, row.picture) << name;
    EXPECT_EQ(look.y, row.y) << name;
    EXPECT_EQ(look.boxes, row.boxes) << name;
    EXPECT_EQ(look.portBox, row.portBox) << name;
  }
}

TEST(NoteDeviceSlots, HowTheCabinetIsDrawn) {
  DeviceTable table = tableOf({});
  // Cabinet type 5 under major 2 draws QZKARN with a port box, type 0 under major 3 draws QZMIRTA
  // without one, and type 6 gets no look.
  const std::optional<CabinetLook> karn = cabinetLook(table, 2);
  ASSERT_TRUE(karn);
  EXPECT_STREQ(karn->picture, "QZKARN");
  EXPECT_EQ(std::pair(karn->x, karn->y), std::pair(30, 206));
  EXPECT_EQ(karn->portBoxX, 89);
  EXPECT_TRUE(karn->portBox);
  table.devices[0].type = 0;
  const std::optional<CabinetLook> mirta = cabinetLook(table, 3);
  ASSERT_TRUE(mirta);
  EXPECT_STREQ(mirta->picture, "QZMIRTA");
  EXPECT_EQ(std::pair(mirta->x, mirta->y), std::pair(100, 134));
  EXPECT_EQ(mirta->portBoxX, 124);
  EXPECT_FALSE(mirta->portBox) << "major 3";
  table.devices[0].type = 6;
  EXPECT_FALSE(cabinetLook(table, 2));
}

TEST(NoteDeviceSlots, AnUnknownFirstDeviceDropsOutOfTheTable) {
  const std::pair<std::vector<int>, std::size_t> rows[] = {
      {{1}, 0}, {{9, kSCR}, 1}, {{kSCR}, 1}, {{kBNF}, 1}, {{kUBA}, 1}, {{}, 0}};
  for (const auto& [types, left] : rows) {
    DeviceTable table = tableOf(types);
    dropUnknownFirstDevice(table);
    EXPECT_EQ(typesOf(table).size(), left) << types.size();
  }
}
