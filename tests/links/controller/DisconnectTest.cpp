/*
 * Tests UtilsSocket::Disconnect against a controller double: when it sends the restart frame 1|1,
 * when it shows its notice, how it writes back a changed network record and what it leaves in
 * machineState. The fixture clears the three shared flags around each test. Its disconnect helper
 * counts notices and snapshots the double's frames at notice time, so the order of notice and
 * restart can be checked.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "tests/links/controller/ControllerFixture.h"

using namespace std::chrono_literals;

namespace {

class DisconnectTest : public ControllerTest {
 protected:
  // machineState outlives a test, so the flags are cleared on both sides to keep leftovers from
  // driving another test's disconnect.
  void SetUp() override { setFlags(false, false, false); }
  void TearDown() override { setFlags(false, false, false); }

  static void setFlags(bool restartPending, bool settingsChanged, bool networkDirty) {
    machineState.restartPending = restartPending;
    machineState.settingsChanged = settingsChanged;
    machineState.networkDirty = networkDirty;
  }

  /// Disconnects, counting the notices; the frames the double had received when the notice
  /// was shown go to `framesAtNotice`.
  bool disconnect(std::vector<std::string>* framesAtNotice = nullptr) {
    return UtilsSocket::Disconnect([&] {
      ++notices;
      if (framesAtNotice) *framesAtNotice = controller->frames();
    });
  }

  bool received(const std::string& frame) const {
    const std::vector<std::string> frames = controller->frames();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  }

  // Unlike received, which needs a whole frame, this matches only the frame's leading text.
  bool receivedCommand(const std::string& prefix) const {
    const std::vector<std::string> frames = controller->frames();
    return std::any_of(frames.begin(), frames.end(), [&](const std::string& f) { return f.starts_with(prefix); });
  }

  int notices = 0;
};

}  // namespace

TEST_F(DisconnectTest, RestartsOnlyWhenARestartIsPendingAndSettingsWereWritten) {
  struct Row {
    bool restartPending;
    bool settingsChanged;
  };
  // Only the row with both flags set leads to a restart.
  for (const Row row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
    const std::string name = std::string("pending ") + (row.restartPending ? "1" : "0") + ", written " +
                             (row.settingsChanged ? "1" : "0");
    startController();
    connectLink();
    setFlags(row.restartPending, row.settingsChanged, false);
    std::vector<std::string> framesAtNotice;
    notices = 0;
    EXPECT_TRUE(disconnect(&framesAtNotice)) << name;

    const bool restart = row.restartPending && row.settingsChanged;
    EXPECT_EQ(notices, restart ? 1 : 0) << name;
    // Waiting for the connection to end ensures a 1|1 sent just before closing has reached the
    // double before it is looked for.
    ASSERT_TRUE(controller->waitForConnectionsToEnd()) << name << ": every frame of the connection has come";
    EXPECT_EQ(received("1|1"), restart) << name;
    EXPECT_TRUE(std::find(framesAtNotice.begin(), framesAtNotice.end(), "1|1") == framesAtNotice.end())
        << name << ": the notice comes before the restart";
    // Only a restart that was sent clears the flags; with one flag set, both keep their values.
    EXPECT_EQ(machineState.restartPending, row.restartPending && !restart) << name;
    EXPECT_EQ(machineState.settingsChanged, row.settingsChanged && !restart) << name;
    EXPECT_FALSE(machineState.connected) << name;
    EXPECT_FALSE(controllerLink->SendCommand(40)) << name << ": the link is closed";
  }
}

TEST_F(DisconnectTest, ANetworkRecordChangedByTheConnectionIsWrittenBackWithoutANotice) {
  startController();
  connectLink();
  ASSERT_TRUE(machineState.readNetworkConfig());
  // Changing the gateway and marking networkDirty makes disconnect send the record back with
  // command 83, with no notice.
  machineState.network.gateway = "10.0.0.1";
  setFlags(false, false, true);
  EXPECT_TRUE(disconnect());
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(machineState.networkDirty);
  EXPECT_EQ(controller->machine().network[3], "10.0.0.1");
  EXPECT_TRUE(receivedCommand("83|"));
}

TEST_F(DisconnectTest, AFailedWriteBackIsLostAndTheLinkStillCloses) {
  startController();
  connectLink();
  // A refused write-back still clears networkDirty, closes the link and lets disconnect return
  // true.
  controller->script({.command = 83, .refuse = "Bad record"});
  setFlags(false, false, true);
  EXPECT_TRUE(disconnect());
  EXPECT_FALSE(machineState.networkDirty);
  EXPECT_FALSE(machineState.connected);
}

TEST_F(DisconnectTest, ARestartThatCannotBeSentIsReportedAndKeepsTheFlags) {
  startController();
  connectLink();
  machineState.updateLookupDone = true;
  controller.reset();  // the controller has gone: the link sees its end
  ASSERT_FALSE(controllerLink->SendCommand(40));
  setFlags(true, true, false);
  EXPECT_FALSE(disconnect());
  // The notice is shown before the restart is tried, so it counts once even though the send fails
  // with code 9999.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(controllerLink->errorCode(), "9999");
  EXPECT_EQ(controllerLink->errorText(), wxString::FromUTF8("Error de connxió del QZ"));
  EXPECT_TRUE(machineState.restartPending);
  EXPECT_TRUE(machineState.settingsChanged);
  EXPECT_TRUE(machineState.updateLookupDone) << "the disconnect stopped before closing";
}

TEST_F(DisconnectTest, WithoutALinkThereIsNothingToRestart) {
  // Without a link, a disconnect with no restart due succeeds, while one with a restart due fails
  // and keeps the flags.
  controllerLink.reset();
  EXPECT_TRUE(disconnect());
  setFlags(true, true, false);
  EXPECT_FALSE(disconnect());
  EXPECT_TRUE(machineState.restartPending);
}

TEST_F(DisconnectTest, ClosingClearsTheConnectionAndTheVersionLookup) {
  startController();
  connectLink();
  machineState.updateLookupDone = true;
  EXPECT_TRUE(disconnect());
  EXPECT_FALSE(machineState.connected);
  EXPECT_FALSE(machineState.updateLookupDone);
}
