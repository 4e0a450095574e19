/*
 * Tests the model choice rules as plain functions, with no window. They cover which model sits in
 * each of the six grid places for a firmware version and serial, when the QZPetit place unlocks,
 * and where the present model is preselected. They also cover how a model's template rewrites a
 * DeviceTable and which screen or confirmation name follows each model id. applyModelTemplate and
 * MachineState::classifyMachineModel are checked as a round trip for ids 1 to 10.
 */
#include "suite/screens/ModelChoice.h"

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "suite/screens/MainMenuRules.h"

namespace {

// The ids of the six places, 0 where the place is hidden.
std::array<int, kModelPlaces> idsOf(const ModelSet& set) {
  std::array<int, kModelPlaces> ids{};
  // An empty place holds a null entry and is written as 0.
  for (std::size_t place = 0; place < kModelPlaces; ++place) ids[place] = set[place] ? set[place]->id : 0;
  return ids;
}

// A table whose every field holds something a template must either overwrite or keep.
DeviceTable busyTable() {
  DeviceTable table;
  // Setting 9, count 4 and types from 40 up match no template, so any field a template writes
  // shows up as a change.
  table.modelSetting = 9;
  table.deviceCount = 4;
  for (std::size_t i = 0; i < DeviceTable::kMostDevices; ++i) {
    DeviceRecord& record = table.devices[i];
    record.type = 40 + static_cast<int>(i);
    record.itemCount = 3;
    record.texts = {"a" + std::to_string(i), "b", "c", "d"};
    // Every pair is filled, so the template test can show that pairs are left alone.
    record.pairs = {TextPair{"100", "USD"}, TextPair{"200", "USD"}, TextPair{"300", "USD"}, TextPair{"400", "USD"}};
  }
  return table;
}

}  // namespace

TEST(ModelChoice, TheSetFollowsTheMajorVersionAndTheSerial) {
  // places: top-left, top-middle, top-right, bottom-right, bottom-left, bottom-middle
  struct Row {
    const char* firmware;
    const char* serial;
    std::array<int, kModelPlaces> ids;
  };
  // Worked from the rows: major version 2 shows models 1 to 6 whatever the serial. Major 3 with an
  // 'M' or empty serial puts 7 in the top middle and hides the top right. Major 3 with 'W' in
  // either case shows only 10, 8 and 9. Major 4 goes back to 1 to 6, even with a 'W' serial.
  const Row rows[] = {
      {"2.109.3", "M0A1B2C3", {1, 2, 3, 4, 5, 6}}, {"2.109.3", "W0A1B2C3", {1, 2, 3, 4, 5, 6}},
      {"3.1.0", "M0A1B2C3", {1, 7, 0, 4, 5, 6}},   {"3.1.0", "", {1, 7, 0, 4, 5, 6}},
      {"3.1.0", "W0A1B2C3", {10, 8, 9, 0, 0, 0}},  {"3.0", "w0a1b2c3", {10, 8, 9, 0, 0, 0}},
      {"4.0", "W0A1B2C3", {1, 2, 3, 4, 5, 6}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(idsOf(modelSetFor(parseVersion(row.firmware), row.serial)), row.ids) << row.firmware << ' ' << row.serial;
  }
}

TEST(ModelChoice, PicturesAndWidthsOfTheTopRight) {
  const ModelSet twoX = modelSetFor(parseVersion("2.110"), "M1");
  EXPECT_STREQ(twoX[2]->pictureWord, "QZR740");
  EXPECT_EQ(twoX[2]->pictureX, 17);
  EXPECT_EQ(twoX[2]->width, 282);
  const ModelSet plek = modelSetFor(parseVersion("3.2"), "W1");
  EXPECT_STREQ(plek[2]->pictureWord, "QZPLEKPREMIUM");
  EXPECT_EQ(plek[2]->width, 202);
  EXPECT_EQ(plek[0]->pictureX, 60);
  EXPECT_STREQ(twoX[static_cast<std::size_t>(ModelPlace::BottomRight)]->pictureWord, "QZPETIT");
}

TEST(ModelChoice, QZPetitUnlocksAbove2109Only) {
  // Only versions above 2.109.0 unlock it. "2.109" counts as 2.109.0 and stays locked, "2.109.1"
  // unlocks, and an empty version stays locked.
  const std::pair<const char*, bool> rows[] = {{"2.109.0", false}, {"2.109", false},  {"2.108.9", false},
                                               {"2.109.1", true},  {"2.110", true},   {"3.0", true},
                                               {"1.200", false},   {"", false}};
  for (const auto& [firmware, unlocked] : rows) EXPECT_EQ(isPetitUnlocked(parseVersion(firmware)), unlocked) << firmware;
}

TEST(ModelChoice, ThePresentModelIsPreselectedWhereTheGridOffersIt) {
  struct Row {
    const char* serial;
    int modelId;
    std::optional<ModelPlace> place;
  };
  // With an 'M' serial, models 1 to 6 map to their own places and 7 shares the top-middle place of
  // 2. With 'W' in either case, 8, 9 and 10 take top-middle, top-right and top-left. An empty
  // serial behaves as 'M', and a model not offered for the serial gives nothing.
  const Row rows[] = {
      {"M1", 1, ModelPlace::TopLeft},     {"M1", 2, ModelPlace::TopMiddle},    {"M1", 3, ModelPlace::TopRight},
      {"M1", 4, ModelPlace::BottomRight}, {"M1", 5, ModelPlace::BottomLeft},   {"M1", 6, ModelPlace::BottomMiddle},
      {"M1", 7, ModelPlace::TopMiddle},   {"M1", 8, std::nullopt},             {"M1", 9, std::nullopt},
      {"M1", 10, std::nullopt},           {"M1", 0, std::nullopt},             {"W1", 8, ModelPlace::TopMiddle},
      {"w1", 9, ModelPlace::TopRight},    {"W1", 10, ModelPlace::TopLeft},     {"W1", 1, std::nullopt},
      {"W1", 5, std::nullopt},            {"W1", 0, std::nullopt},             {"", 2, ModelPlace::TopMiddle},
  };
  for (const Row& row : rows) EXPECT_EQ(presentModelPlace(row.serial, row.modelId), row.place) << row.serial << row.modelId;
}

TEST(ModelChoice, EveryTemplateOverwritesOnlyTheFieldsItNames) {
  struct Row {
    int id;
    int setting;
    int count;
    int cabinetType;
    int cabinetItems;
    std::vector<std::string> cabinetTexts;  // the first texts; the others keep theirs
    std::optional<int> deviceType;          // record 1; nothing: untouched
    std::optional<std::string> port;        // record 1's text 0 with one item; nothing: items untouched
  };
  // Worked: template 9 sets the setting to 1 and the count to 2. It makes record 0 type 6 with one
  // item whose first text is "0", and record 1 type 14 with one item whose text is "7". All other
  // fields of both records, every pair included, keep busyTable's values.
  const Row rows[] = {
      {1, 1, 2, 0, 2, {"0", "1"}, 1, "3"},  {2, 0, 2, 0, 2, {"0", "1"}, 1, "3"},
      {3, 0, 2, 0, 2, {"0", "1"}, 2, {}},   {4, 2, 2, 0, 2, {"0", "1"}, 10, "3"},
      {5, 1, 1, 0, 2, {"0", "1"}, {}, {}},  {6, 1, 1, 5, 0, {}, {}, {}},
      {7, 1, 2, 0, 2, {"0", "1"}, 15, "3"}, {8, 1, 2, 6, 1, {"0"}, 10, "3"},
      {9, 1, 2, 6, 1, {"0"}, 14, "7"},      {10, 1, 1, 6, 1, {"0"}, {}, {}},
  };
  for (const Row& row : rows) {
    const DeviceTable before = busyTable();
    DeviceTable table = before;
    applyModelTemplate(table, row.id);
    SCOPED_TRACE("model " + std::to_string(row.id));
    EXPECT_EQ(table.modelSetting, row.setting);
    EXPECT_EQ(table.deviceCount, row.count);
    DeviceRecord expectedCabinet = before.devices[0];
    expectedCabinet.type = row.cabinetType;
    expectedCabinet.itemCount = static_cast<std::uint8_t>(row.cabinetItems);
    // The listed texts replace only the start of the cabinet's texts; the later ones are expected
    // to keep busyTable's values.
    std::copy(row.cabinetTexts.begin(), row.cabinetTexts.end(), expectedCabinet.texts.begin());
    DeviceRecord expectedDevice = before.devices[1];
    if (row.deviceType) expectedDevice.type = *row.deviceType;
    if (row.port) {
      expectedDevice.itemCount = 1;
      expectedDevice.texts[0] = *row.port;
    }
    // Both records are compared field by field, down to each pair, so a failure names the field a
    // template touched.
    for (const auto& [actual, expected] : {std::pair{table.devices[0], expectedCabinet}, {table.devices[1], expectedDevice}}) {
      EXPECT_EQ(actual.type, expected.type);
      EXPECT_EQ(actual.itemCount, expected.itemCount);
      EXPECT_EQ(actual.texts, expected.texts);
      for (std::size_t i = 0; i < DeviceRecord::kMostItems; ++i) {
        EXPECT_EQ(actual.pairs[i].first, expected.pairs[i].first);
        EXPECT_EQ(actual.pairs[i].second, expected.pairs[i].second);
      }
    }
    // Records from index 2 on must keep their type even where the count drops to 1 or 2.
    for (std::size_t i = 2; i < DeviceTable::kMostDevices; ++i) EXPECT_EQ(table.devices[i].type, before.devices[i].type);
  }
}

TEST(ModelChoice, ATemplateClassifiesAsItsModel) {
  for (int id = 1; id <= 10; ++id) {
    // Each template starts from a default table, so classification sees only what the template
    // wrote.
    DeviceTable table;
    applyModelTemplate(table, id);
    MachineState state;
    state.classifyMachineModel(table);
    EXPECT_EQ(state.modelId, id) << "template " << id;
  }
}

TEST(ModelChoice, AnUnknownIdChangesNothing) {
  // Ids outside 1 to 10 must leave even the busy values in place.
  for (const int id : {0, 11, -1}) {
    DeviceTable table = busyTable();
    applyModelTemplate(table, id);
    EXPECT_EQ(table.modelSetting, 9);
    EXPECT_EQ(table.deviceCount, 4);
    EXPECT_EQ(table.devices[0].type, 40);
  }
}

TEST(ModelChoice, NextScreenAndConfirmationName) {
  struct Row {
    int id;
    std::optional<ScreenId> screen;
    const char* name;
  };
  // Models 3, 5, 6 and 9 lead to a device screen and have no confirmation name. The others name
  // the model in the confirmation instead.
  const Row rows[] = {
      {1, {}, "QZR52"},     {2, {}, "QZR31T"},        {3, ScreenId::QZR740, ""},  {4, {}, "QZPetit"},
      {5, ScreenId::QZPlus, ""}, {6, ScreenId::QZPlus, ""}, {7, {}, "QZR52MAX"},    {8, {}, "QZPLEK"},
      {9, ScreenId::QZPlekP, ""}, {10, {}, "QZPLEK LOW"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(deviceScreenOfModel(row.id), row.screen) << row.id;
    EXPECT_EQ(confirmationName(row.id), row.name) << row.id;
  }
}
