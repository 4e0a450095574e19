/*
 * Checks the connect steps one by one against the controller fixture: resolving an address,
 * opening the link, reading the restart state and adopting the PC's gateway. TearDown drops the
 * adapter override and clears the shared machineState flags so later tests start clear.
 */
#include "suite/screens/ConnectSteps.h"

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "tests/links/controller/ControllerFixture.h"

namespace {

class ConnectStepsTest : public ControllerTest {
 protected:
  void TearDown() override {
    setPcNetworkAdapters(std::nullopt);
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = false;
  }

  // Opens a link to the local controller with the given seed; true only when the login is
  // accepted.
  bool open(std::uint32_t seed) { return openControllerLink({"127.0.0.1", controller->port(), seed}); }
};

}  // namespace

TEST(ConnectSteps, AHostResolvesToItsDottedAddress) {
  EXPECT_EQ(resolvedAddress("127.0.0.9"), "127.0.0.9");
  EXPECT_EQ(resolvedAddress("localhost"), "127.0.0.1");
  EXPECT_EQ(resolvedAddress(""), std::nullopt);
  // Sixty-three letters plus one make a 64-character label, one more than a DNS label allows, so
  // the name cannot resolve.
  EXPECT_EQ(resolvedAddress(wxString(63, 'a') + "b.invalid"), std::nullopt) << "a label of 64 characters";
}

TEST_F(ConnectStepsTest, ANewConnectionForgetsWhatTheLastOneLeftPending) {
  startController();
  for (bool loggedIn : {false, true}) {
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = true;
    // Seed 1 is not the machine's seed, so the first pass is refused and still clears the flags.
    EXPECT_EQ(open(loggedIn ? controller->machine().seed : 1), loggedIn);
    EXPECT_FALSE(machineState.networkDirty) << loggedIn;
    EXPECT_FALSE(machineState.restartPending) << loggedIn;
    EXPECT_FALSE(machineState.settingsChanged) << loggedIn;
    EXPECT_EQ(machineState.connected, loggedIn) << "a refused login leaves no connection";
  }
}

TEST_F(ConnectStepsTest, TheRestartStateComesFromCommand40) {
  fakes::DoubleMachine machine;
  machine.restartPending = true;
  startController(machine);
  ASSERT_TRUE(open(machine.seed));
  machineState.settingsChanged = true;
  // readRestartState copies the machine's pending restart and clears settingsChanged.
  EXPECT_TRUE(readRestartState());
  EXPECT_TRUE(machineState.restartPending);
  EXPECT_FALSE(machineState.settingsChanged) << "nothing was written in this connection yet";

  controller->script({.command = 40, .reply = "$40|1#"});
  EXPECT_TRUE(readRestartState());
  EXPECT_FALSE(machineState.restartPending);

  // A short reply timeout makes the unanswered command 40 fail fast, so readRestartState returns
  // false.
  useReplyTimeout(std::chrono::milliseconds(100));
  controller->script({.command = 40, .noReply = true});
  EXPECT_FALSE(readRestartState());
}

TEST_F(ConnectStepsTest, AnAdoptedGatewayMarksTheRecordForWritingBack) {
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{{"eth0", true, "10.0.0.1"}});
  machineState.network.dhcp = true;
  machineState.network.gateway = "192.168.1.1";
  // The DHCP record takes the adapter's address as its gateway and is marked dirty; a second call
  // finds them equal and marks nothing.
  AdoptPcGatewayIntoMachine();
  EXPECT_TRUE(machineState.networkDirty);
  EXPECT_EQ(machineState.network.gateway, "10.0.0.1");

  machineState.networkDirty = false;
  AdoptPcGatewayIntoMachine();
  EXPECT_FALSE(machineState.networkDirty) << "the machine has the PC's gateway now";
}
