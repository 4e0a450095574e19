/*
 * Tests enterKit, which probes an add-on kit at a typed address, stores that address in the
 * credentials file and keeps the global g_ndxKitLink. The fixture points the kit port setting at a
 * loopback kit double and clears the global link on both construction and destruction, so each
 * test starts without a link. Each test checks the returned KitEntry, the requests the double
 * received, the stored address and whether the link object was kept or replaced.
 */
#include "suite/screens/KitConnect.h"

#include <gtest/gtest.h>

#include "platform/PrivateProfile.h"
#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/fakes/KitDouble.h"
#include "tests/support/RefusedHostName.h"
#include "tests/support/TestFolders.h"

namespace {

// Converts to UTF-8 so titles with accented letters compare equal to the UTF-8 source literals.
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

/// A kit double on loopback with the configuration port pointed at it; no kit link yet.
class KitConnectTest : public testing::Test {
 protected:
  KitConnectTest() {
    // The kit member's default initializer has already run when this body executes, so its port is
    // known here.
    overrideSetting(settings::kitPort, std::to_string(kit->port()));
    overrideSetting(settings::kitReceiveTimeout, "300");
    g_ndxKitLink.reset();
  }
  // Members are destroyed after this body, so the kit double still exists while the link is
  // dropped.
  ~KitConnectTest() override {
    g_ndxKitLink.reset();
    forgetSetting(settings::kitPort);
    forgetSetting(settings::kitReceiveTimeout);
  }

  std::filesystem::path credentials() const { return folders.programFolder() / "OBXCredentials.ini"; }

  TestFolders folders;
  std::unique_ptr<fakes::KitDouble> kit = std::make_unique<fakes::KitDouble>();
};

}  // namespace

TEST_F(KitConnectTest, AnAnsweredProbeEntersAndStoresTheAddressAsTyped) {
  EXPECT_EQ(storedKitAddress(), "");
  EXPECT_EQ(enterKit("127.0.0.1"), KitEntry::Entered);
  // The probe is exactly one "_E" request.
  EXPECT_EQ(kit->requests(), std::vector<std::string>{"_E"});
  EXPECT_EQ(storedKitAddress(), "127.0.0.1");
  EXPECT_EQ(utf8(kitMenuTitle(*g_ndxKitLink)), "CONFIGURACIÓN KIT NDXV3 - 127.0.0.1");
}

TEST_F(KitConnectTest, TheSameTextKeepsTheLinkAndAnotherSpellingReplacesIt) {
  ASSERT_EQ(enterKit("localhost"), KitEntry::Entered);
  const NdxKitLink* first = g_ndxKitLink.get();
  ASSERT_EQ(enterKit("localhost"), KitEntry::Entered);
  EXPECT_EQ(g_ndxKitLink.get(), first);
  // Identical text reuses the link's connection, so the double still counts one accepted
  // connection.
  EXPECT_EQ(kit->connectionsAccepted(), 1) << "the same link probes again";
  // The comparison is on the text as typed, so a different letter case creates a new link and
  // stores that spelling.
  ASSERT_EQ(enterKit("LOCALHOST"), KitEntry::Entered);
  EXPECT_NE(g_ndxKitLink.get(), first);
  EXPECT_EQ(g_ndxKitLink->kitAddress, "LOCALHOST");
  EXPECT_EQ(storedKitAddress(), "LOCALHOST");
}

TEST_F(KitConnectTest, AnAddressThatDoesNotResolveChangesNothing) {
  ASSERT_EQ(enterKit("127.0.0.1"), KitEntry::Entered);
  const NdxKitLink* link = g_ndxKitLink.get();
  const std::string stored = readFile(credentials());
  // A refused host name, an empty string and an octet above 255 must each be rejected before
  // anything is stored or replaced.
  for (const wxString& address : {wxString(kRefusedHostName), wxString(""), wxString("300.1.1.1")}) {
    EXPECT_EQ(enterKit(address), KitEntry::BadAddress) << address;
  }
  // The stored file must be unchanged byte for byte, and the earlier link must be untouched.
  EXPECT_EQ(readFile(credentials()), stored);
  EXPECT_EQ(g_ndxKitLink.get(), link);
}

TEST_F(KitConnectTest, ASilentOrClosingKitFailsTheProbeButItsAddressStays) {
  for (const fakes::KitReaction& reaction : {fakes::KitReaction{.prefix = "_E", .noReply = true},
                                            fakes::KitReaction{.prefix = "_E", .close = true}}) {
    kit->script(reaction);
    // Dropping the link makes each reaction run against a newly created link.
    g_ndxKitLink.reset();
    EXPECT_EQ(enterKit("127.0.0.1"), KitEntry::ProbeFailed);
    EXPECT_EQ(storedKitAddress(), "127.0.0.1");
    // A failed probe keeps the link and records why it failed in lastError.
    ASSERT_TRUE(g_ndxKitLink);
    EXPECT_FALSE(g_ndxKitLink->lastError.empty());
  }
  EXPECT_EQ(enterKit("127.0.0.1"), KitEntry::Entered) << "the kept link probes again";
}

TEST_F(KitConnectTest, ARefusedProbeStillEnters) {
  // Any reply, even an $ERROR one, counts as an answered probe.
  kit->script({.prefix = "_E", .reply = "$ERROR|Ocupado#"});
  EXPECT_EQ(enterKit("127.0.0.1"), KitEntry::Entered);
}

TEST_F(KitConnectTest, ReplacingTheKitLinkLeavesTheMachinesConnectionAlone) {
  machineState.connected = true;
  ASSERT_EQ(enterKit("127.0.0.1"), KitEntry::Entered);
  ASSERT_EQ(enterKit("localhost"), KitEntry::Entered);
  g_ndxKitLink.reset();
  EXPECT_TRUE(machineState.connected);
  // machineState is global, so it is restored for later tests.
  machineState.connected = false;
}
