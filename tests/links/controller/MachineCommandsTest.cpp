/*
 * Drives MachineState's command methods against a scripted controller double over a real link.
 * Each test checks what a method stores and the exact frames it sends. Each test starts the double
 * from a DoubleMachine and may script Reaction overrides keyed by command number and request data.
 * It then calls connectLink before any command, because without a link every command fails.
 * framesAfterLogin leaves out the login exchange, so the frame lists below hold only the commands
 * under test. machineState outlives one test, so tests that change shared fields such as
 * LogDaySelection set them back.
 */
#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "tests/links/controller/ControllerFixture.h"

using namespace std::chrono_literals;

namespace {

using CommandTest = ControllerTest;

// Builds a scripted reply for one command number. With data set, only the request carrying that
// data gets it, so answer(92, refusal, "1") refuses "92|1" while "92|0" is still answered
// normally.
fakes::Reaction answer(int command, std::string reply, std::optional<std::string> data = std::nullopt) {
  fakes::Reaction reaction;
  reaction.command = command;
  reaction.reply = std::move(reply);
  reaction.data = std::move(data);
  return reaction;
}

// A double machine for the table-reading tests; modelSetting is what readDeviceTable later reports
// as DeviceTable::modelSetting.
fakes::DoubleMachine machineWithDevices(std::vector<fakes::DoubleDevice> devices, int modelSetting = 0) {
  fakes::DoubleMachine machine;
  machine.devices = std::move(devices);
  machine.modelSetting = modelSetting;
  return machine;
}

// A type-0 device with two texts and no pairs; in the first table test it is part of the table
// that yields modelId 5.
const fakes::DoubleDevice kMirtaCabinet{0, {"0", "1"}, {}};

}  // namespace

TEST_F(CommandTest, ReadNetworkConfigStoresTheRecordTheSeedTheFurtherNumberAndTheVersion) {
  fakes::DoubleMachine machine;
  // Nine fields in the order hostname, DHCP flag, IP, gateway, netmask, two DNS servers, master
  // port and office port, matching the NetworkConfig members checked below.
  machine.network = {"HOST", "1", "10.0.0.9", "10.0.0.1", "255.0.0.0", "1.1.1.1", "9.9.9.9", "8001", "8002"};
  // Seed and further number both exceed INT32_MAX, so the read must keep them as unsigned 32-bit
  // values.
  machine.seed = 4000000000u;
  machine.networkNumber = 3000000000u;
  machine.firmware = "2.70.1";
  startController(machine);
  connectLink();
  ASSERT_TRUE(machineState.readNetworkConfig());
  const NetworkConfig& network = machineState.network;
  EXPECT_EQ(network.hostname, "HOST");
  EXPECT_TRUE(network.dhcp);
  EXPECT_EQ(network.ipAddress, "10.0.0.9");
  EXPECT_EQ(network.gateway, "10.0.0.1");
  EXPECT_EQ(network.netmask, "255.0.0.0");
  EXPECT_EQ(network.dns1, "1.1.1.1");
  EXPECT_EQ(network.dns2, "9.9.9.9");
  EXPECT_EQ(network.masterPort, "8001");
  EXPECT_EQ(network.officePort, "8002");
  EXPECT_EQ(machineState.seed, 4000000000u);
  EXPECT_EQ(machineState.networkNumber, 3000000000u);
  EXPECT_EQ(machineState.firmwareVersion.text, "2.70.1");
  // The build is the last dotted component of the version text: "2.70.1" gives 1.
  EXPECT_EQ(machineState.firmwareVersion.build, 1);
}

TEST_F(CommandTest, ReadNetworkConfigTakesShortAndRefusedRecords) {
  struct Row {
    const char* reply;
    bool dhcp;
    const char* dns2;
    const char* version;
  };
  // Each reply is status, hostname, DHCP and the remaining fields, with seed and further number (5
  // and 6 here) before the version. A missing DHCP field reads as false but an empty one as true.
  // Missing fields leave empty texts, a missing version empties the stored one, and even status 0
  // is taken as a record.
  const std::vector<Row> rows = {
      {"$82|1|H|0|ip|gw|nm|d1|d2|8001|8002|5|6#", false, "d2", ""},
      {"$82|1|H||ip#", true, "", ""},
      {"$82|1|H#", false, "", ""},
      {"$82|0|H|1|ip|gw|nm|d1|d2|8001|8002|5|6|3.0.2#", true, "d2", "3.0.2"},
  };
  for (const Row& row : rows) {
    startController();
    controller->script(answer(82, row.reply));
    connectLink();
    // Sets an unrelated version first, so each row proves the read overwrites it, even with an
    // empty text.
    machineState.firmwareVersion = parseVersion("9.9.9");
    ASSERT_TRUE(machineState.readNetworkConfig()) << row.reply;
    EXPECT_EQ(machineState.network.dhcp, row.dhcp) << row.reply;
    EXPECT_EQ(machineState.network.dns2, row.dns2) << row.reply;
    EXPECT_EQ(machineState.firmwareVersion.text, row.version) << row.reply;
    // The stored version must equal a fresh parse of the same text, so its text and numeric parts
    // stay in step.
    EXPECT_EQ(compareVersions(machineState.firmwareVersion, parseVersion(row.version)), 0) << row.reply;
  }
}

TEST_F(CommandTest, TheNetworkRecordIsWrittenBackWithTheFurtherNumberUnsigned) {
  fakes::DoubleMachine machine;
  // The further number sits above INT32_MAX to check that it is written in unsigned decimal rather
  // than as a negative number.
  machine.seed = 1234567;
  machine.networkNumber = 3000000000u;
  startController(machine);
  connectLink();
  ASSERT_TRUE(machineState.readNetworkConfig());
  machineState.network.gateway = "127.0.0.254";
  ASSERT_TRUE(machineState.writeNetworkConfig());
  // The write order is hostname, DHCP, IP, gateway, netmask, DNS1, DNS2, master, office, seed,
  // further number; only the changed gateway differs from the double's defaults.
  EXPECT_EQ(framesAfterLogin().back(),
            "83|MORVANTILE|0|127.0.0.1|127.0.0.254|255.255.255.0|8.8.8.8|8.8.4.4|8001|8002|1234567|3000000000");

  // saveNetworkConfig takes the nine network fields plus the seed as text and sends the further
  // number from state, so 3000000000 goes out unchanged while the seed becomes 4000000000.
  ASSERT_TRUE(machineState.saveNetworkConfig("NEW", "1", "10.1.1.2", "10.1.1.1", "255.255.0.0", "1.0.0.1", "",
                                             "8001", "8002", "4000000000"));
  EXPECT_EQ(framesAfterLogin().back(), "83|NEW|1|10.1.1.2|10.1.1.1|255.255.0.0|1.0.0.1||8001|8002|4000000000|3000000000");
  // After the write the double still holds 3000000000, and the local record takes the new fields,
  // including the empty DNS2 and the seed parsed from "4000000000".
  EXPECT_EQ(controller->machine().networkNumber, 3000000000u);
  EXPECT_EQ(machineState.network.hostname, "NEW");
  EXPECT_TRUE(machineState.network.dhcp);
  EXPECT_EQ(machineState.network.dns2, "");
  EXPECT_EQ(machineState.seed, 4000000000u);
}

TEST_F(CommandTest, SaveNetworkConfigFailsOnStatus0AndTakesAnyOtherReply83) {
  startController();
  // Three replies to command 83 are used in order, one per save: status 0, status 2, and a frame
  // with no status at all.
  controller->script(answer(83, "$83|0|Busy#"));
  controller->script(answer(83, "$83|2|Later#"));
  controller->script(answer(83, "$83#"));
  connectLink();
  machineState.seed = 11;
  machineState.network.hostname = "OLD";
  // Status 0 fails the save and leaves both the stored record and the seed as they were.
  EXPECT_FALSE(machineState.saveNetworkConfig("A", "0", "1.2.3.4", "1.2.3.1", "255.0.0.0", "", "", "1", "2", "76"));
  EXPECT_EQ(machineState.network.hostname, "OLD") << "a refused record is not stored";
  EXPECT_EQ(machineState.seed, 11u);

  // Any status other than 0 succeeds and stores the new seed, parsed from its text.
  EXPECT_TRUE(machineState.saveNetworkConfig("A", "0", "1.2.3.4", "1.2.3.1", "255.0.0.0", "", "", "1", "2", "77"));
  EXPECT_EQ(machineState.seed, 77u);
  // A reply without a status field also counts as success.
  EXPECT_TRUE(machineState.saveNetworkConfig("B", "0", "1.2.3.4", "1.2.3.1", "255.0.0.0", "", "", "1", "2", "78"));
  EXPECT_EQ(machineState.network.hostname, "B");
}

TEST_F(CommandTest, SaveNetworkConfigRefusesAFieldHoldingABarUnsent) {
  startController();
  connectLink();
  ASSERT_TRUE(machineState.saveNetworkConfig("A", "0", "1.2.3.4", "1.2.3.1", "255.0.0.0", "", "", "1", "2", "77"));
  // Counts the frames after one successful save, so the refused call can be shown to send nothing.
  const std::size_t sent = framesAfterLogin().size();
  // A bar inside a field would add a field to the frame, so the save fails with 9997 before
  // sending and keeps the last stored record and seed.
  EXPECT_FALSE(machineState.saveNetworkConfig("A|B", "0", "1.2.3.4", "1.2.3.1", "255.0.0.0", "", "", "1", "2", "78"));
  EXPECT_EQ(controllerLink->errorCode(), "9997");
  EXPECT_EQ(framesAfterLogin().size(), sent);
  EXPECT_EQ(machineState.network.hostname, "A");
  EXPECT_EQ(machineState.seed, 77u);
}

TEST_F(CommandTest, ReadDeviceTableFillsClassifiesAndCopiesTheTable) {
  // Two devices with modelSetting 3; the type-4 device carries one text and two value/currency
  // pairs.
  startController(machineWithDevices({kMirtaCabinet, {4, {"3"}, {{"5000", "EUR"}, {"10000", "EUR"}}}}, 3));
  connectLink();
  ASSERT_TRUE(machineState.readDeviceTable());
  const DeviceTable& table = machineState.currentDevices;
  EXPECT_EQ(table.modelSetting, 3);
  ASSERT_EQ(table.deviceCount, 2);
  EXPECT_EQ(table.devices[0].itemCount, 2);
  EXPECT_EQ(table.devices[0].texts[1], "1");
  EXPECT_EQ(table.devices[1].type, 4);
  EXPECT_EQ(table.devices[1].itemCount, 1);
  EXPECT_EQ(table.devices[1].texts[0], "3");
  EXPECT_EQ(table.devices[1].pairs[0].first, "5000");
  EXPECT_EQ(table.devices[1].pairs[0].second, "EUR");
  EXPECT_EQ(table.devices[1].pairs[1].first, "10000");
  // modelId and modelName come from classifying the table just read.
  EXPECT_EQ(machineState.modelId, 5);
  EXPECT_EQ(machineState.modelName, "MIRTA TORVE");
  // editedDevices is a copy of currentDevices, made after a successful read.
  EXPECT_EQ(machineState.editedDevices.devices[1].pairs[1].first, "10000");
  // The read asks 88 and 90 first, then sends one 92 per device with the device index as data.
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"88", "90", "92|0", "92|1"}));
}

TEST_F(CommandTest, ReadDeviceTableLeavesNothingOfThePreviousMachine) {
  // The first machine fills three devices, one of them with four pairs, so leftovers would show if
  // the second, smaller read did not clear the whole table.
  startController(machineWithDevices({{5, {}, {}}, {11, {"2", "x"}, {{"500", "EUR"}, {"1000", "EUR"}, {"2000", "EUR"}, {"5000", "EUR"}}}, {4, {"3"}, {{"5", "EUR"}}}}));
  connectLink();
  ASSERT_TRUE(machineState.readDeviceTable());

  startController(machineWithDevices({kMirtaCabinet, {4, {}, {{"100", "USD"}}}}));
  connectLink();
  ASSERT_TRUE(machineState.readDeviceTable());
  // The second machine's type-4 device sends no texts and one pair, so every slot beyond them must
  // be empty.
  const DeviceRecord& note = machineState.currentDevices.devices[1];
  EXPECT_EQ(note.itemCount, 0);
  EXPECT_EQ(note.texts[0], "");
  EXPECT_EQ(note.pairs[0].first, "100");
  EXPECT_EQ(note.pairs[1].first, "");
  EXPECT_EQ(note.pairs[3].second, "");
  // The first machine's third device is gone from both currentDevices and its edited copy.
  EXPECT_EQ(machineState.currentDevices.devices[2].type, 0);
  EXPECT_EQ(machineState.currentDevices.devices[2].pairs[0].first, "");
  EXPECT_EQ(machineState.editedDevices.devices[2].pairs[0].first, "");
}

TEST_F(CommandTest, ReadDeviceTableKeepsToTheSizesOfItsRecords) {
  // Six texts and six pairs per device, sent for seven devices, overflow every capacity of the
  // table.
  const fakes::DoubleDevice crowded{4, {"1", "2", "3", "4", "5", "6"}, {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}, {"5", "E"}, {"6", "F"}}};
  startController(machineWithDevices(std::vector<fakes::DoubleDevice>(7, crowded)));
  connectLink();
  ASSERT_TRUE(machineState.readDeviceTable());
  const DeviceTable& table = machineState.currentDevices;
  // Of seven devices the table keeps five, and of six texts and six pairs each device keeps four.
  EXPECT_EQ(table.deviceCount, 5);
  EXPECT_EQ(table.devices[4].itemCount, 4);
  EXPECT_EQ(table.devices[4].texts[3], "4");
  EXPECT_EQ(table.devices[4].pairs[0].first, "1") << "pairs begin after all six texts";
  EXPECT_EQ(table.devices[4].pairs[3].second, "D");
  // Two header requests plus one 92 request for each of the five kept devices; the sixth and
  // seventh are never asked.
  EXPECT_EQ(framesAfterLogin().size(), 2u + 5u);
}

TEST_F(CommandTest, ReadDeviceTableStopsAtTheFirstRefusedReply) {
  // Device 1's request is refused after device 0 has already been read.
  startController(machineWithDevices({kMirtaCabinet, {4, {"3"}, {}}}));
  controller->script(answer(92, "$92|0|Error#", "1"));
  connectLink();
  // Empties the edited copy so that any copy made after the failure would show.
  machineState.editedDevices = DeviceTable();
  EXPECT_FALSE(machineState.readDeviceTable());
  EXPECT_EQ(machineState.currentDevices.devices[0].texts[1], "1");
  EXPECT_EQ(machineState.editedDevices.deviceCount, 0) << "no copy after a failed read";
  // The error message joins the reply's status and text with ": ".
  EXPECT_EQ(controllerLink->errorMessage(), "0: Error");
}

TEST_F(CommandTest, TheSerialIsReadAndAssignedWithItsDatagram) {
  startController();
  connectLink();
  ASSERT_TRUE(machineState.readMachineSerial());
  // The double's default serial.
  EXPECT_EQ(machineState.serial, "M0A1B2C3");
  ASSERT_TRUE(machineState.assignMachineSerial("MFFF0001"));
  // Assigning sends command 1 with 7 and the new serial as fields.
  EXPECT_EQ(framesAfterLogin().back(), "1|7|MFFF0001");
  // A datagram then reports the old and new serial after a G field.
  EXPECT_EQ(receiveDatagram(), "G|M0A1B2C3|MFFF0001");
  EXPECT_EQ(machineState.serial, "MFFF0001");
  EXPECT_EQ(controller->machine().serial, "MFFF0001");

  // With no serial known, the old-serial field of the datagram is left empty.
  machineState.serial.clear();
  ASSERT_TRUE(machineState.assignMachineSerial("MFFF0002"));
  EXPECT_EQ(receiveDatagram(), "G||MFFF0002");
}

TEST_F(CommandTest, ARefusedSerialChangesNothing) {
  startController();
  fakes::Reaction refusal = answer(1, "$1|0|No#");
  // kEveryTime keeps the refusal for all command-1 requests, not just the first.
  refusal.times = fakes::Reaction::kEveryTime;
  controller->script(refusal);
  connectLink();
  machineState.serial = "M0000000";
  EXPECT_FALSE(machineState.readMachineSerial());
  EXPECT_FALSE(machineState.assignMachineSerial("M1111111"));
  // The bar is refused before sending, with code 9997.
  EXPECT_FALSE(machineState.assignMachineSerial("M1|1"));
  EXPECT_EQ(controllerLink->errorCode(), "9997");
  // Neither the refused read nor the refused assignments touch the stored serial.
  EXPECT_EQ(machineState.serial, "M0000000");
}

TEST_F(CommandTest, SyncCurrencyStoresTheFactorAndSkipsAnEmptyCurrency) {
  startController();
  // Only "86|USD" gets this reply; EUR gets the double's default.
  controller->script(answer(86, "$86|1|2#", "USD"));
  connectLink();
  // An empty currency succeeds without sending anything.
  EXPECT_TRUE(machineState.syncCurrency(""));
  EXPECT_TRUE(framesAfterLogin().empty());
  ASSERT_TRUE(machineState.syncCurrency("EUR"));
  // The default EUR reply gives factor 100 with 2 decimals.
  EXPECT_EQ(machineState.currencyFactor, 100u);
  EXPECT_EQ(machineState.currencyDecimals, 2u);
  ASSERT_TRUE(machineState.syncCurrency("USD"));
  // With the scripted USD reply the factor reads as 0.
  EXPECT_EQ(machineState.currencyFactor, 0u);
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"86|EUR", "86|USD"}));
}

TEST_F(CommandTest, TheErrorHistoryIsAskedEntryByEntryByCharacter) {
  fakes::DoubleMachine machine;
  // Twelve entries of six columns each, with the entry's index in the first column.
  for (int i = 0; i < 12; ++i) machine.errorHistory.push_back({std::to_string(i), "t", "dev", "x", "E1", "text"});
  startController(machine);
  connectLink();
  // After 49 asks for the count, each entry is requested with one character, '0' plus its index:
  // index 9 sends '9', 10 sends ':' and 11 sends ';'.
  ASSERT_TRUE(machineState.readErrorHistory());
  EXPECT_EQ(machineState.errorCount, 12);
  EXPECT_EQ(machineState.errorHistory[11].column1, "11");
  EXPECT_EQ(machineState.errorHistory[11].column6, "text");
  const std::vector<std::string> frames = framesAfterLogin();
  ASSERT_EQ(frames.size(), 13u);
  EXPECT_EQ(frames[0], "49");
  // Frame 0 is the count request, so frame 10 holds entry 9.
  EXPECT_EQ(frames[10], "50|9");
  EXPECT_EQ(frames[11], "50|:");
  EXPECT_EQ(frames[12], "50|;");
}

TEST_F(CommandTest, TheErrorHistoryKeepsToItsTwentyPlaces) {
  fakes::DoubleMachine machine;
  // Twenty-five entries, more than the twenty places of errorHistory.
  for (int i = 0; i < 25; ++i) machine.errorHistory.push_back({std::to_string(i), "", "", "", "", ""});
  startController(machine);
  connectLink();
  ASSERT_TRUE(machineState.readErrorHistory());
  // The count is capped at 20 and only 20 entries are requested, giving 21 frames with the count
  // request.
  EXPECT_EQ(machineState.errorCount, 20);
  EXPECT_EQ(machineState.errorHistory[19].column1, "19");
  EXPECT_EQ(framesAfterLogin().size(), 21u);
}

TEST_F(CommandTest, AShortEntryReadsAsEmptyTexts) {
  startController();
  // One entry whose reply holds only two columns.
  controller->script(answer(49, "$49|1|1#"));
  controller->script(answer(50, "$50|1|date|time#"));
  connectLink();
  // Sets a stale column first to prove that a short entry clears it.
  machineState.errorHistory[0].column6 = "old";
  ASSERT_TRUE(machineState.readErrorHistory());
  EXPECT_EQ(machineState.errorHistory[0].column2, "time");
  EXPECT_EQ(machineState.errorHistory[0].column6, "");
}

TEST_F(CommandTest, TheDayLogListIsReadInBothFormsAndKeptWhenAReadFails) {
  struct Row {
    const char* reply;
    bool read;
    std::vector<int> days;  // the weekdays the kept list names
    DayLogOffer offer;      // what the kept list offers a download
  };
  // Rows run in order against one kept list, so a failed read (status 0 or no status) keeps the
  // previous row's list, and rows 4 and 5 still name day 5. Names count in either case or as a
  // digit 0 to 6; "7", "LOG9.LOG", "LO", empty and "x" name no weekday. A list with fields but no
  // day is unreadable, while an empty or absent list offers no day logs.
  const Row rows[] = {
      {"$84|1|LOG1.LOG,LOG3.LOG#", true, {1, 3}, DayLogOffer::Days},
      {"$84|1|0,6#", true, {0, 6}, DayLogOffer::Days},
      {"$84|1|log5.log,7,LOG9.LOG,LO,,x#", true, {5}, DayLogOffer::Days},
      {"$84|0|LOG2.LOG#", false, {5}, DayLogOffer::Days},
      {"$84#", false, {5}, DayLogOffer::Days},
      {"$84|1|@@,LOG9.LOG,,x#", true, {}, DayLogOffer::Unreadable},
      {"$84|1|#", true, {}, DayLogOffer::NoDayLogs},
      {"$84|1#", true, {}, DayLogOffer::NoDayLogs},
  };
  startController();
  connectLink();
  EXPECT_EQ(dayLogOffer(std::nullopt), DayLogOffer::Unreadable) << "no list read";
  for (const Row& row : rows) {
    controller->script(answer(84, row.reply));
    EXPECT_EQ(machineState.readAvailableLogDays(), row.read) << row.reply;
    std::vector<int> days;
    // Turns each listed field into a weekday, skipping any field that names none.
    for (std::size_t i = 0; i < machineState.AvailableLogDays->count(); ++i) {
      if (const std::optional<int> day = weekdayOfListedLog(machineState.AvailableLogDays->field(i))) days.push_back(*day);
    }
    EXPECT_EQ(days, row.days) << row.reply;
    EXPECT_EQ(dayLogOffer(machineState.AvailableLogDays), row.offer) << row.reply;
  }
  EXPECT_EQ(machineState.AvailableLogDays->count(), 1u) << "no list field: one empty field";
}

TEST_F(CommandTest, ListedDaysAreMarkedAndOtherMarksStay) {
  startController();
  controller->script(answer(84, "$84|1|LOG1.LOG,LOG3.LOG#"));
  connectLink();
  // Day 5 is already marked, and the controller does not list it.
  machineState.LogDaySelection = {0, 0, 0, 0, 0, 1, 0};
  ASSERT_TRUE(machineState.readAvailableLogDays());
  // Listed days 1 and 3 are added, and day 5 keeps its mark.
  machineState.selectAvailableLogDays();
  EXPECT_EQ(machineState.LogDaySelection, (std::array<std::uint8_t, 7>{0, 1, 0, 1, 0, 1, 0}));
  // machineState outlives the test, so the selection is cleared for later tests.
  machineState.LogDaySelection = {};
}

TEST_F(CommandTest, Setting18NeedsStatusOne) {
  startController();
  // Only the first "1|18" request is refused; the second gets the double's default reply.
  controller->script(answer(1, "$1|0#", "18"));
  connectLink();
  EXPECT_FALSE(machineState.readSetting18());
  EXPECT_TRUE(machineState.readSetting18());
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"1|18", "1|18"}));
}

TEST_F(CommandTest, WithoutALinkEveryCommandFails) {
  // With no link each read fails, while an empty currency still succeeds because it sends nothing.
  controllerLink.reset();
  EXPECT_FALSE(machineState.readNetworkConfig());
  EXPECT_FALSE(machineState.readDeviceTable());
  EXPECT_FALSE(machineState.readMachineSerial());
  EXPECT_TRUE(machineState.syncCurrency(""));
}
