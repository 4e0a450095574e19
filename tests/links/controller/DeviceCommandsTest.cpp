/*
 * Checks how a device record becomes a controller command and how saving an edited device table
 * drives the controller link, the machine state and the cloud double. deviceRecordCommand is
 * tested directly against expected strings. SaveDeviceConfigTest then runs saveDeviceConfig
 * against a connected controller double and a scripted HTTPS double, and inspects the frames sent
 * after login, the flags and model fields left in machineState, and the requests the cloud
 * received. Cloud replies are scripted before each save in the order the requests arrive: the
 * machine lookup first, then the model type update.
 */
#include "suite/links/controller/DeviceCommands.h"

#include <gtest/gtest.h>

#include "suite/links/cloud/CloudClient.h"
#include "suite/links/machine/MachineState.h"
#include "tests/fakes/CloudDouble.h"
#include "tests/links/controller/ControllerFixture.h"

namespace {

// Fills every pair slot, not only those within itemCount, with ((i + 1) * 500, "EU" + i), so slot
// 0 is ("500", "EU0") and slot 3 is ("2000", "EU3"); an expected string therefore shows which
// slots a type sends. texts must not be longer than the record's texts array.
DeviceRecord recordOf(int type, std::uint8_t itemCount, std::vector<std::string> texts) {
  DeviceRecord record;
  record.type = type;
  record.itemCount = itemCount;
  for (std::size_t i = 0; i < texts.size(); ++i) record.texts[i] = texts[i];
  for (std::size_t i = 0; i < DeviceRecord::kMostItems; ++i) {
    record.pairs[i] = {std::to_string((i + 1) * 500), "EU" + std::to_string(i)};
  }
  return record;
}

}  // namespace

TEST(DeviceCommands, RecordCommandSendsThePairsOfItsDeviceType) {
  DeviceRecord scr = recordOf(4, 1, {"3"});
  scr.pairs[0] = {"5000", "EUR"};
  scr.pairs[1] = {"10000", "EUR"};
  struct Row {
    const char* name;
    int index;
    DeviceRecord record;
    const char* expected;
  };
  // Each command is index|type|itemCount, then the texts up to itemCount, then the pairs the type
  // sends as first,second; the last row expects an itemCount of 9 to go out as 4 with four texts.
  const std::vector<Row> rows = {
      {"type 4: texts, then pairs 0 and 1", 1, scr, "1|4|1|3|5000,EUR|10000,EUR"},
      {"type 2: one pair per item", 1, recordOf(2, 3, {"a", "b", "c"}), "1|2|3|a|b|c|500,EU0|1000,EU1|1500,EU2"},
      {"type 8: no pairs", 2, recordOf(8, 2, {"7", "x"}), "2|8|2|7|x"},
      {"type 11: four pairs whatever its item count", 3, recordOf(11, 1, {"5"}),
       "3|11|1|5|500,EU0|1000,EU1|1500,EU2|2000,EU3"},
      {"type 14: pairs 0 and 1", 1, recordOf(14, 0, {}), "1|14|0|500,EU0|1000,EU1"},
      {"the cabinet", 0, recordOf(0, 2, {"0", "1"}), "0|0|2|0|1"},
      {"too many items are held to four", 0, recordOf(2, 9, {"a", "b", "c", "d"}),
       "0|2|4|a|b|c|d|500,EU0|1000,EU1|1500,EU2|2000,EU3"},
  };
  for (const Row& row : rows) EXPECT_EQ(deviceRecordCommand(row.index, row.record), row.expected) << row.name;
}

namespace {

constexpr const char* kCloudKey = "Test-Key-0123456789ab";

// A KARN cabinet with an SCR (type 4) and a UBA (type 11).
DeviceTable karnWithTwoNoteDevices(int modelSetting) {
  DeviceTable table;
  table.modelSetting = modelSetting;
  table.deviceCount = 3;
  // Record 0 has type 5 and no items, so its command is just 0|5|0 with no pairs.
  table.devices[0] = recordOf(5, 0, {});
  table.devices[1] = recordOf(4, 1, {"3"});
  table.devices[1].pairs[0] = {"5000", "EUR"};
  table.devices[1].pairs[1] = {"10000", "EUR"};
  table.devices[2] = recordOf(11, 1, {"4"});
  return table;
}

// The parts of a table that the controller keeps: the texts in use and the pairs sent.
void expectSameConfiguration(const DeviceTable& actual, const DeviceTable& expected) {
  EXPECT_EQ(actual.modelSetting, expected.modelSetting);
  ASSERT_EQ(actual.deviceCount, expected.deviceCount);
  for (int i = 0; i < expected.deviceCount; ++i) {
    const DeviceRecord& got = actual.devices[static_cast<std::size_t>(i)];
    const DeviceRecord& want = expected.devices[static_cast<std::size_t>(i)];
    // Comparing commands instead of structs ignores texts past itemCount and pair slots a type
    // never sends.
    EXPECT_EQ(deviceRecordCommand(i, got), deviceRecordCommand(i, want)) << "record " << i;
  }
}

class SaveDeviceConfigTest : public ControllerTest {
 protected:
  void SetUp() override {
    // cloud is a member built before SetUp runs, so a double that failed to start is caught before
    // any test uses it.
    ASSERT_TRUE(cloud.started()) << "the HTTPS double did not start";
    cloud.applyProgramSettings();
    // machineState is shared across tests, so each field the saves read or set is reset; the reset
    // currentDevices is what the edited setting is compared with when deciding on a restart.
    machineState.currentDevices = DeviceTable();
    machineState.restartPending = false;
    machineState.settingsChanged = false;
    machineState.cloudModelType = 0;
    machineState.serial = "M0A1B2C3";
    machineState.firmwareVersion = parseVersion("2.109.3");
    startController();
    connectLink();
  }
  void TearDown() override { CloudDouble::clearProgramSettings(); }

  CloudDouble cloud{folders.root() / "cloud", kCloudKey};
};

}  // namespace

TEST_F(SaveDeviceConfigTest, TheControllerStoresAndReadsBackTheEditedTable) {
  // A lookup reply whose qzSerial matches marks the machine as known, which lets the second reply
  // answer the model type update.
  cloud.scriptReply(200, R"({"qzSerial":"M0A1B2C3","users":[]})");
  cloud.scriptReply(200, R"({"qzSerial":"M0A1B2C3"})");
  const DeviceTable edited = karnWithTwoNoteDevices(2);
  machineState.editedDevices = edited;

  ASSERT_TRUE(machineState.saveDeviceConfig()) << controllerLink->errorMessage();
  // The setting goes out as 89, the device count as 91, then one 93 frame per record in table
  // order.
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"89|2", "91|3", "93|0|5|0", "93|1|4|1|3|5000,EUR|10000,EUR",
                                                          "93|2|11|1|4|500,EU0|1000,EU1|1500,EU2|2000,EU3"}));
  EXPECT_TRUE(machineState.restartPending) << "the model setting changed";
  EXPECT_TRUE(machineState.settingsChanged);
  EXPECT_EQ(machineState.modelId, 6);
  EXPECT_EQ(machineState.modelName, "KARN TORVE VOSK");
  EXPECT_EQ(machineState.cloudModelType, 11);
  expectSameConfiguration(machineState.currentDevices, edited);

  // Clearing currentDevices first makes the comparison show what the controller double stored, not
  // what the save left in memory.
  machineState.currentDevices = DeviceTable();
  ASSERT_TRUE(machineState.readDeviceTable()) << controllerLink->errorMessage();
  expectSameConfiguration(machineState.currentDevices, edited);

  const auto requests = cloud.requests();
  ASSERT_EQ(requests.size(), 2u) << "a machine the cloud knows gets its new model type";
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/api/orbanex/machine/M0A1B2C3");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].parsedBody, R"(["M0A1B2C3", "2.109.3", 11])");
  for (const auto& request : requests) EXPECT_EQ(request.verdict, "ok");
}

TEST_F(SaveDeviceConfigTest, AnUnchangedSettingAsksNoRestartAndAnUnknownMachineNoCloudUpdate) {
  // A lookup reply without qzSerial marks the machine as unknown, so no POST follows.
  cloud.scriptReply(200, "{}");
  machineState.currentDevices.modelSetting = 1;
  machineState.editedDevices = karnWithTwoNoteDevices(1);

  ASSERT_TRUE(machineState.saveDeviceConfig());
  EXPECT_FALSE(machineState.restartPending);
  EXPECT_TRUE(machineState.settingsChanged);
  ASSERT_EQ(cloud.requests().size(), 1u);
  EXPECT_EQ(cloud.requests()[0].method, "GET");
}

TEST_F(SaveDeviceConfigTest, AnEmptyTableSendsOnlyTheSettingAndTheCount) {
  cloud.scriptReply(200, R"({"qzSerial":"M0A1B2C3"})");
  cloud.scriptReply(200, "{}");
  // An empty table yields no model type, so the preset cloud type 3 is the one posted.
  machineState.cloudModelType = 3;
  machineState.editedDevices = DeviceTable();

  ASSERT_TRUE(machineState.saveDeviceConfig());
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"89|0", "91|0"}));
  EXPECT_EQ(machineState.modelName, "MODEL DESCONEGUT");
  const auto requests = cloud.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].parsedBody, R"(["M0A1B2C3", "2.109.3", 3])") << "the previous cloud type stays";
}

TEST_F(SaveDeviceConfigTest, ARefusedRecordStopsTheSaveAndKeepsTheCurrentTable) {
  // The double refuses only a 93 frame carrying exactly record 1's data.
  fakes::Reaction refusal;
  refusal.command = 93;
  refusal.data = "1|4|1|3|5000,EUR|10000,EUR";
  refusal.refuse = "Bad device";
  controller->script(refusal);
  machineState.currentDevices = karnWithTwoNoteDevices(0);
  // A changed text in the current table makes any overwrite of currentDevices show in the final
  // comparison.
  machineState.currentDevices.devices[1].texts[0] = "7";
  const DeviceTable before = machineState.currentDevices;
  machineState.editedDevices = karnWithTwoNoteDevices(2);

  EXPECT_FALSE(machineState.saveDeviceConfig());
  // The four frames are the setting, the count, record 0 and the refused record 1; the setting was
  // already accepted, so a restart stays pending while settingsChanged stays false.
  EXPECT_EQ(framesAfterLogin().size(), 4u) << "nothing is sent after the refused record";
  EXPECT_TRUE(machineState.restartPending) << "the controller took the new model setting";
  EXPECT_FALSE(machineState.settingsChanged);
  expectSameConfiguration(machineState.currentDevices, before);
  EXPECT_TRUE(cloud.requests().empty());
}

TEST_F(SaveDeviceConfigTest, ARecordThatCannotTravelIntactIsNeverSent) {
  struct Row {
    const char* name;
    void (*spoil)(DeviceTable&);
  };
  // Each spoiler puts a delimiter ('|', ',', '#', '$') or an overlong value into a field that is
  // sent; every record must be checked before the first frame, so nothing reaches the controller
  // and no flag moves.
  const std::vector<Row> rows = {
      {"a separator inside a text", [](DeviceTable& table) { table.devices[1].texts[0] = "3|9"; }},
      {"a comma inside a pair", [](DeviceTable& table) { table.devices[1].pairs[0].second = "EU,R"; }},
      {"a frame's end inside a text", [](DeviceTable& table) { table.devices[1].texts[0] = "3#9"; }},
      {"a frame's start inside a pair", [](DeviceTable& table) { table.devices[2].pairs[1].first = "$5"; }},
      {"a frame longer than the controller takes",
       [](DeviceTable& table) { table.devices[2].pairs[3].first = std::string(250, '9'); }},
  };
  for (const Row& row : rows) {
    DeviceTable table = karnWithTwoNoteDevices(2);
    row.spoil(table);
    machineState.editedDevices = table;
    EXPECT_FALSE(machineState.saveDeviceConfig()) << row.name;
    EXPECT_TRUE(framesAfterLogin().empty()) << row.name;
    EXPECT_FALSE(machineState.restartPending || machineState.settingsChanged) << row.name;
  }
  // Only sent fields are checked: a separator in a pair of a type that sends no pairs does not
  // fail the save.
  DeviceTable unsentPair = karnWithTwoNoteDevices(2);
  unsentPair.devices[0].pairs[0].first = "not|sent";  // a cabinet sends no pairs
  machineState.editedDevices = unsentPair;
  EXPECT_TRUE(machineState.saveDeviceConfig());
}

TEST_F(SaveDeviceConfigTest, AFailingCloudDoesNotChangeTheResult) {
  // A server error on the lookup is reported through lastCloudError while the controller save
  // still succeeds.
  cloud.scriptReply(500, "{}");
  machineState.editedDevices = karnWithTwoNoteDevices(0);
  EXPECT_TRUE(machineState.saveDeviceConfig());
  EXPECT_EQ(lastCloudError, wxString::FromUTF8("Error del servidor."));
  EXPECT_TRUE(machineState.settingsChanged);
}
