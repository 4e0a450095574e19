/*
 * Tests the factory reset. factoryResetMask adds 1 for logs, 2 for configuration and 4 for
 * network, and factoryResetPayload writes the mask as one digit. A mask with the 2 or 4 bit leads
 * to the Inicial screen and a restart, while 0 or 1 stays on Principal. The fixture-based tests
 * send command 85 with that digit to a controller double, then check the link, the double's stored
 * data and the pending-change flags of the shared machineState. The fixture's destructor clears
 * those flags so that they cannot reach the next test.
 */
#include "suite/screens/FactoryReset.h"

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "tests/links/controller/ControllerFixture.h"

using namespace std::chrono_literals;

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

class FactoryResetTest : public ControllerTest {
 protected:
  ~FactoryResetTest() override {
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = false;
  }
};

}  // namespace

TEST(FactoryResetRules, TheMaskIsTheSumOfTheChosenPartsAndDecidesWhatFollows) {
  struct Row {
    bool logs, config, network;
    std::uint8_t mask;
    const char* payload;
    ScreenId next;
  };
  // Worked example: logs and network give 1 + 4 = 5, which is sent as "5". Either the
  // configuration bit or the network bit alone is enough to restart.
  const Row rows[] = {
      {false, false, false, 0, "0", ScreenId::Principal}, {true, false, false, 1, "1", ScreenId::Principal},
      {false, true, false, 2, "2", ScreenId::Inicial},    {true, true, false, 3, "3", ScreenId::Inicial},
      {false, false, true, 4, "4", ScreenId::Inicial},    {true, false, true, 5, "5", ScreenId::Inicial},
      {false, true, true, 6, "6", ScreenId::Inicial},     {true, true, true, 7, "7", ScreenId::Inicial},
  };
  for (const Row& row : rows) {
    const std::uint8_t mask = factoryResetMask(row.logs, row.config, row.network);
    EXPECT_EQ(mask, row.mask);
    EXPECT_EQ(factoryResetPayload(mask), row.payload);
    EXPECT_EQ(screenAfterFactoryReset(mask), row.next) << int(mask);
    EXPECT_EQ(factoryResetRestarts(mask), row.next == ScreenId::Inicial) << int(mask);
  }
}

TEST_F(FactoryResetTest, TheMaskIsSentAsOneDigitAndOnlyALogsResetKeepsTheLink) {
  // Mask 1 keeps the connection, while 6 and 7 drop it. Bit 1 empties the double's day logs and
  // bit 2 empties its devices, so mask 6 keeps the logs and mask 7 clears both.
  for (const std::uint8_t mask : {1, 6, 7}) {
    startController(*fakes::scenarioMachine("mirta-torve"));
    connectLink();
    EXPECT_EQ(sendFactoryReset(mask), FactoryResetOutcome::Confirmed);
    // Only the reset frame may follow the login: "85|" followed by the one digit.
    EXPECT_EQ(framesAfterLogin(), std::vector<std::string>{"85|" + factoryResetPayload(mask)});
    EXPECT_EQ(machineState.connected, mask == 1) << int(mask);
    const fakes::DoubleMachine machine = controller->machine();
    EXPECT_EQ(machine.dayLogs.empty(), (mask & 1) != 0) << int(mask);
    EXPECT_EQ(machine.devices.empty(), (mask & 2) != 0) << int(mask);
  }
}

TEST_F(FactoryResetTest, ARestartingResetDropsWhatTheConnectionLeftPendingAndClosesTheLink) {
  // Both with and without the double closing its own side after the reset, the outcome must be the
  // same.
  for (const bool doubleCloses : {true, false}) {
    fakes::DoubleMachine machine;
    machine.restartAfterReset = doubleCloses;
    startController(machine);
    connectLink();
    // Sets the flags the way a connection with unsaved changes would leave them. A restarting
    // reset must clear all three.
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = true;
    EXPECT_EQ(sendFactoryReset(4), FactoryResetOutcome::Confirmed);
    // A network reset (mask 4) is confirmed without frame 83 or a restart being sent, and the
    // double's network returns to its factory values.
    EXPECT_EQ(framesAfterLogin(), std::vector<std::string>{"85|4"}) << "no 83 and no restart";
    EXPECT_EQ(controller->machine().network, machine.factoryNetwork);
    EXPECT_FALSE(machineState.connected);
    EXPECT_FALSE(machineState.networkDirty || machineState.restartPending || machineState.settingsChanged);
    // The failing SendCommand shows that the program's side of the link was closed too, not only
    // the double's side.
    EXPECT_FALSE(controllerLink->SendCommand(82)) << "the link is closed on this side too";
  }
}

TEST_F(FactoryResetTest, OnlyAConfirmationCounts) {
  struct Row {
    const char* name;
    fakes::Reaction reaction;
    FactoryResetOutcome outcome;
    const char* linkError;  // what the message adds, "" for nothing
  };
  // A refusal keeps the failure text to its first sentence. No reply or a closed link adds a line
  // that starts with the link error code expected here, 9998 or 9999, followed by ": ".
  const Row rows[] = {
      {"refused", {.command = 85, .refuse = "No"}, FactoryResetOutcome::Refused, ""},
      {"silent", {.command = 85, .noReply = true}, FactoryResetOutcome::LinkFailed, "9998"},
      {"closed", {.command = 85, .close = true}, FactoryResetOutcome::LinkFailed, "9999"},
  };
  // A short reply timeout makes the silent row end within 300 ms.
  useReplyTimeout(300ms);
  for (const Row& row : rows) {
    startController();
    controller->script(row.reaction);
    connectLink();
    machineState.restartPending = machineState.settingsChanged = true;
    EXPECT_EQ(sendFactoryReset(6), row.outcome) << row.name;
    // An unconfirmed reset leaves the restart-pending and settings-changed flags untouched, unlike
    // a confirmed restarting one.
    EXPECT_TRUE(machineState.restartPending && machineState.settingsChanged) << row.name;
    const std::string text = utf8(factoryResetFailureText(row.outcome));
    EXPECT_TRUE(text.starts_with("El Morvantile no ha confirmado la restauración de los valores de fábrica."));
    if (*row.linkError) {
      EXPECT_NE(text.find(std::string("\n") + row.linkError + ": "), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
  }
}

TEST_F(FactoryResetTest, WithoutALinkNothingIsConfirmed) {
  // Without a link the send reports LinkFailed, and the failure text is then the first sentence
  // alone, with no link-error line.
  controllerLink.reset();
  EXPECT_EQ(sendFactoryReset(1), FactoryResetOutcome::LinkFailed);
  EXPECT_EQ(utf8(factoryResetFailureText(FactoryResetOutcome::LinkFailed)),
            "El Morvantile no ha confirmado la restauración de los valores de fábrica.");
}
