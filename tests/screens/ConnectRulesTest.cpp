/*
 * Tests the rules behind the connect screen and the main menu as tables of inputs and expected
 * answers. They cover the port and seed fields, when to ask for a serial and when to go on without
 * one, and adopting the PC's gateway. They also cover supported firmware, a pending restart in
 * reply 40, and the screen and buttons that follow from devices, serial and model.
 */
#include "suite/screens/ConnectRules.h"

#include <gtest/gtest.h>

#include "suite/screens/MainMenuRules.h"

namespace {

using platform::NetworkAdapter;

NetworkConfig machineNetwork(bool dhcp, const std::string& gateway) {
  NetworkConfig network;
  network.dhcp = dhcp;
  network.gateway = gateway;
  network.dns1 = "192.168.1.10";
  network.dns2 = "192.168.1.11";
  return network;
}

}  // namespace

TEST(ConnectRules, APortIsAWholeNumberFrom1To65535) {
  struct Row {
    const char* text;
    std::optional<std::uint16_t> port;
  };
  // Leading blanks and tabs are skipped, while a trailing blank, a sign or a letter refuses the
  // text. "65536" and "4294967296" must be refused, not wrapped to 0 by 16- or 32-bit overflow,
  // and "65537" must not be taken as 1.
  const Row rows[] = {
      {"8001", 8001},        {"  8001", 8001},           {"\t1", 1},
      {"65535", 65535},      {"0", std::nullopt},        {"65536", std::nullopt},
      {"65537", std::nullopt}, {"4294967295", std::nullopt}, {"4294967296", std::nullopt},
      {"80a1", std::nullopt}, {"8001 ", std::nullopt},     {"", std::nullopt},
      {"   ", std::nullopt},  {"-1", std::nullopt},        {"+8001", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(parseConnectPort(row.text), row.port) << '"' << row.text << '"';
}

TEST(ConnectRules, ASeedIsAWholeNumberThatFits32Bits) {
  struct Row {
    const char* text;
    std::optional<std::uint32_t> seed;
  };
  // A seed has the same form as a port but covers the whole 32-bit range, so 0 is a valid seed
  // while port 0 is not.
  const Row rows[] = {{"1234567", 1234567u},     {" 0", 0u},
                      {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
                      {"12x", std::nullopt},       {"12 ", std::nullopt},
                      {"", std::nullopt},          {"-5", std::nullopt}};
  for (const Row& row : rows) EXPECT_EQ(parseConnectSeed(row.text), row.seed) << '"' << row.text << '"';
}

TEST(ConnectRules, SerialGateAsksForAMissingUnassignedOrMalformedSerial) {
  struct Row {
    const char* serial;
    bool defaultMailbox;
    bool prompt;
  };
  // "ACK12345" and "ACKA" are the never-assigned rows and ask in both modes. A malformed serial
  // asks only when defaultMailbox is true, the mode the failure text calls support.
  const Row rows[] = {
      {"", true, true},           {"", false, true},          // no serial
      {"ACK12345", true, true},   {"ACK12345", false, true},  // never assigned, even in staff mode
      {"ACKA", true, true},                                   // ... also when its form is valid
      {"XX00", true, true},       {"XX00", false, false},     // malformed: staff may keep it
      {"M0A1B2C3", true, false},  {"m0a1", true, false},      // valid, letter case ignored
      {"W123", true, false},      {"AC", true, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(serialNeedsPrompt(row.serial, row.defaultMailbox), row.prompt)
        << row.serial << (row.defaultMailbox ? " (support)" : " (staff)");
  }
}

TEST(ConnectRules, ATypedSerialIsTakenInAnyLetterCase) {
  EXPECT_TRUE(isAcceptableSerialEntry("m0a1b2c3"));
  EXPECT_TRUE(isAcceptableSerialEntry("Z9F0"));
  // "ZZZZ" fails at four characters and "M0A" at three, so length alone does not pass a serial.
  EXPECT_FALSE(isAcceptableSerialEntry("ZZZZ"));
  EXPECT_FALSE(isAcceptableSerialEntry("M0A"));
  EXPECT_FALSE(isAcceptableSerialEntry(""));
}

TEST(ConnectRules, ACancelledPromptGoesOnWithASerialOrOnAWorkshopPc) {
  struct Row {
    const char* serial;
    std::optional<std::string> computerName;
    bool goOn;
  };
  // Any serial, even a malformed one, lets the run go on. Without one, only a computer name
  // holding "QZ" in capitals, anywhere in it, does, and no name stops it.
  const Row rows[] = {{"ACK1", std::nullopt, true},   {"XX00", "office", true},   {"", "QZ-BENCH-2", true},
                      {"", "benchQZ", true},           {"", "qz-bench", false},    {"", "Qz", false},
                      {"", std::nullopt, false},       {"", "office", false}};
  for (const Row& row : rows) {
    EXPECT_EQ(mayGoOnWithoutSerial(row.serial, row.computerName), row.goOn)
        << '"' << row.serial << "\" on " << row.computerName.value_or("(no name)");
  }
}

TEST(ConnectRules, TheMachineAdoptsThePcGatewayWithDhcpOrTheFactoryGateway) {
  struct Row {
    const char* name;
    bool dhcp;
    const char* machineGateway;
    std::vector<NetworkAdapter> adapters;
    const char* gatewayAfter;  // nullptr: nothing changes
  };
  const std::vector<Row> rows = {
      {"factory gateway, DHCP off", false, "192.168.0.1", {{"eth0", true, "10.0.0.1"}}, "10.0.0.1"},
      {"DHCP on", true, "192.168.1.1", {{"eth0", true, "10.0.0.1"}}, "10.0.0.1"},
      {"own gateway, DHCP off", false, "192.168.1.1", {{"eth0", true, "10.0.0.1"}}, nullptr},
      {"same gateway, DHCP on", true, "10.0.0.1", {{"eth0", true, "10.0.0.1"}}, nullptr},
      {"no adapter", true, "192.168.0.1", {}, nullptr},
      {"only adapters without gateway", true, "192.168.0.1", {{"eth0", true, "0.0.0.0"}}, nullptr},
      {"wireless adapters do not count", true, "192.168.0.1", {{"wlan0", false, "10.0.0.1"}}, nullptr},
      {"the first Ethernet adapter with a gateway decides", true, "192.168.0.1",
       {{"wlan0", false, "10.9.9.9"}, {"eth0", true, "0.0.0.0"}, {"eth1", true, "10.0.0.1"}, {"eth2", true, "10.0.0.2"}},
       "10.0.0.1"},
      {"... also when it changes nothing", true, "10.0.0.1", {{"eth1", true, "10.0.0.1"}, {"eth2", true, "10.0.0.2"}},
       nullptr},
  };
  for (const Row& row : rows) {
    NetworkConfig network = machineNetwork(row.dhcp, row.machineGateway);
    const bool changed = adoptPcGateway(network, row.adapters);
    EXPECT_EQ(changed, row.gatewayAfter != nullptr) << row.name;
    if (row.gatewayAfter) {
      EXPECT_EQ(network.gateway, row.gatewayAfter) << row.name;
      EXPECT_EQ(network.dns1, "8.8.8.8") << row.name;
      EXPECT_EQ(network.dns2, "8.8.4.4") << row.name;
    } else {
      EXPECT_EQ(network.gateway, row.machineGateway) << row.name;
      EXPECT_EQ(network.dns1, "192.168.1.10") << row.name;
    }
  }
}

TEST(ConnectRules, FirmwareFrom270OnIsSupportedAndMajor3AlsoReadsSetting18) {
  struct Row {
    const char* version;
    bool supported;
    bool setting18;
  };
  // Parts compare as numbers: 2.8.0 is below 2.70.0 and 2.109.3 is above it. "2.70" without a
  // third part is supported, and an empty text is not. Only major 3 reads setting 18.
  const Row rows[] = {{"2.69.9", false, false}, {"2.70.0", true, false}, {"2.70", true, false},
                      {"2.8.0", false, false},  {"2.109.3", true, false}, {"3.0.0", true, true},
                      {"3.1.0", true, true},    {"4.0.0", true, false},   {"", false, false}};
  for (const Row& row : rows) {
    const FirmwareVersion version = parseVersion(row.version);
    EXPECT_EQ(isSupportedFirmware(version), row.supported) << row.version;
    EXPECT_EQ(needsSetting18(version), row.setting18) << row.version;
  }
}

TEST(ConnectRules, Reply40Field2OfOneMeansARestartIsPendingWhateverItsStatus) {
  struct Row {
    const char* reply;
    bool pending;
  };
  // Fields count from 0, the "40" itself. Field 2 is read as a number, so "01" is 1; a missing or
  // empty field means no restart, and later fields are ignored.
  const Row rows[] = {{"40|1|1", true}, {"40|0|1", true}, {"40|1|0", false}, {"40|1", false}, {"40|1|", false},
                      {"40|1|01", true}, {"40|1|1|x", true}};
  for (const Row& row : rows) EXPECT_EQ(restartPendingOf(FieldRecord::Of(row.reply, '|')), row.pending) << row.reply;
}

TEST(ConnectRules, AMachineWithoutDevicesOpensTheModelScreenAsIfFromTheMainMenu) {
  DeviceTable table;
  // A table left at its defaults has no devices, so the Maquines screen opens as if from
  // Principal. With two devices, Principal opens from Connectar.
  ScreenChange next = screenAfterConnect(table);
  EXPECT_EQ(next.target, ScreenId::Maquines);
  EXPECT_EQ(next.from, ScreenId::Principal);
  table.deviceCount = 2;
  next = screenAfterConnect(table);
  EXPECT_EQ(next.target, ScreenId::Principal);
  EXPECT_EQ(next.from, ScreenId::Connectar);
}

TEST(MainMenuRules, ButtonsFollowTheModelAndTheSerial) {
  struct Row {
    const char* serial;
    int modelId;
    bool deviceConfig;
    bool serialButton;
  };
  std::vector<Row> rows;
  // With an "M" serial, models 3, 5 and 6 get the device-configuration button and the serial
  // button shows. A "W" serial, in either letter case, gets it only for model 9 and hides the
  // serial button. An empty serial acts as "M" for model 5.
  for (int model = 0; model <= 10; ++model) {
    rows.push_back({"M0A1B2C3", model, model == 3 || model == 5 || model == 6, true});
    rows.push_back({"W0A1B2C3", model, model == 9, false});
    rows.push_back({"w0a1", model, model == 9, false});
  }
  rows.push_back({"", 5, true, true});
  for (const Row& row : rows) {
    const MainMenuButtons buttons = mainMenuButtons(row.serial, row.modelId);
    EXPECT_EQ(buttons.deviceConfig, row.deviceConfig) << row.serial << " model " << row.modelId;
    EXPECT_EQ(buttons.serial, row.serialButton) << row.serial << " model " << row.modelId;
  }
}

TEST(MainMenuRules, TheNoteDeviceScreenOfEachModel) {
  // Models 3, 5, 6 and 9, the ones given the device-configuration button above, each have a
  // screen; every other model from 0 to 10 has none.
  for (int model = 0; model <= 10; ++model) {
    const std::optional<ScreenId> screen = deviceScreenOfModel(model);
    if (model == 5 || model == 6) {
      EXPECT_EQ(screen, ScreenId::QZPlus) << model;
    } else if (model == 3) {
      EXPECT_EQ(screen, ScreenId::QZR740) << model;
    } else if (model == 9) {
      EXPECT_EQ(screen, ScreenId::QZPlekP) << model;
    } else {
      EXPECT_EQ(screen, std::nullopt) << model;
    }
  }
}
