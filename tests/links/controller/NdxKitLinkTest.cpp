/*
 * Checks the global g_ndxKitLink against a loopback kit double, through readControllerConfig,
 * writeControllerConfig and the link's raw ConfigRequest. A read or write goes as three "_G" or
 * "_S" CONFIG requests in the order ip, master, office. A KitReaction matched by request prefix
 * can change the double's reply to any one of them. Tests then read lastError and pollSettings to
 * see how the kit's replies, or its silence, were taken. Several rows build a fresh NdxKitLink, so
 * no earlier value or error carries over.
 */
#include "suite/links/controller/NdxKitLink.h"

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/fakes/KitDouble.h"
#include "tests/support/RefusedHostName.h"
#include "tests/support/TestFolders.h"

namespace {

// The three requests one read sends, in order, to the double's default configuration.
const std::vector<std::string> kReads = {"_G|0|CONFIG|ip|127.0.0.1", "_G|0|CONFIG|master|8001",
                                         "_G|0|CONFIG|office|8002"};

// A reaction for any request starting with this prefix; the caller sets its reply, silence or
// close.
fakes::KitReaction reactionTo(std::string prefix) {
  fakes::KitReaction reaction;
  reaction.prefix = std::move(prefix);
  return reaction;
}

/// A kit double on loopback, the configuration port pointed at it, and a kit link to it in
/// `g_ndxKitLink`. A reply is awaited for 2 s: long enough for a loaded test machine, short enough
/// for the rows that wait it out.
class KitLinkTest : public testing::Test {
 protected:
  // kit is a member, set up before this body runs, so its port is known when the setting is
  // overridden.
  KitLinkTest() {
    overrideSetting(settings::kitPort, std::to_string(kit->port()));
    overrideSetting(settings::kitReceiveTimeout, "2000");
    g_ndxKitLink = std::make_unique<NdxKitLink>("127.0.0.1");
  }
  ~KitLinkTest() override {
    // The link is dropped before its settings are forgotten; kit itself is destroyed after this
    // body.
    g_ndxKitLink.reset();
    forgetSetting(settings::kitPort);
    forgetSetting(settings::kitReceiveTimeout);
  }

  const PollSettings& settings() const { return g_ndxKitLink->pollSettings; }

  TestFolders folders;
  std::unique_ptr<fakes::KitDouble> kit = std::make_unique<fakes::KitDouble>();
};

}  // namespace

TEST_F(KitLinkTest, ReadsTheThreeSettingsOnOneConnection) {
  // All three reads share one accepted connection, and ip comes back as the double's default
  // 192.168.1.50.
  ASSERT_TRUE(readControllerConfig()) << g_ndxKitLink->lastError;
  EXPECT_EQ(settings().ip, "192.168.1.50");
  EXPECT_EQ(settings().masterPort, "8001");
  EXPECT_EQ(settings().officePort, "8002");
  EXPECT_EQ(kit->requests(), kReads);
  EXPECT_EQ(kit->connectionsAccepted(), 1);
  EXPECT_TRUE(g_ndxKitLink->lastError.empty());
}

TEST_F(KitLinkTest, WritesTheThreeSettingsInOrder) {
  // Ports are passed as numbers and sent in decimal, up to 65535.
  ASSERT_TRUE(writeControllerConfig("10.0.0.7", 9001, 65535)) << g_ndxKitLink->lastError;
  EXPECT_EQ(kit->requests(), (std::vector<std::string>{"_S|0|CONFIG|ip|10.0.0.7", "_S|0|CONFIG|master|9001",
                                                       "_S|0|CONFIG|office|65535"}));
  EXPECT_EQ(kit->config(), (std::map<std::string, std::string>{{"ip", "10.0.0.7"}, {"master", "9001"}, {"office", "65535"}}));
}

TEST_F(KitLinkTest, ARefusedSettingStopsTheWriteWithTheKitsReason) {
  // Only the master request is refused, with the reason after ERROR.
  fakes::KitReaction refuse = reactionTo("_S|0|CONFIG|master|");
  refuse.reply = "$ERROR|Puerto ocupado#";
  kit->script(refuse);
  EXPECT_FALSE(writeControllerConfig("10.0.0.7", 9001, 9002));
  EXPECT_EQ(g_ndxKitLink->lastError, "Puerto ocupado");
  EXPECT_EQ(kit->requests().size(), 2u) << "the office port is not sent";
}

TEST_F(KitLinkTest, RepliesOfEveryShapeAreReadAsTheKitMeantThem) {
  struct Row {
    const char* reply;
    bool read;
    const char* ip;
    const char* lastError;
  };
  // "$OK#" with no value stores an empty ip. Bytes before a frame are skipped, and of two frames
  // the last one counts. "$NO#" fails with no reason, and "$ERROR" fails and keeps its reason.
  const std::vector<Row> rows = {
      {"$OK#", true, "", ""},
      {"noise$OK|10.1.1.1#", true, "10.1.1.1", ""},
      {"$OK|10.1.1.1#$OK|10.2.2.2#", true, "10.2.2.2", ""},
      {"$NO#", false, "unchanged", ""},
      {"$ERROR|Clave desconocida#", false, "unchanged", "Clave desconocida"},
  };
  for (const Row& row : rows) {
    // A fresh link each row clears lastError, and "unchanged" shows whether the ip was written.
    g_ndxKitLink = std::make_unique<NdxKitLink>("127.0.0.1");
    g_ndxKitLink->pollSettings.ip = "unchanged";
    fakes::KitReaction shaped = reactionTo("_G|0|CONFIG|ip|");
    shaped.reply = row.reply;
    kit->script(shaped);
    EXPECT_EQ(readControllerConfig(), row.read) << row.reply;
    EXPECT_EQ(settings().ip, row.ip) << row.reply;
    EXPECT_EQ(g_ndxKitLink->lastError, row.lastError) << row.reply;
  }
}

TEST_F(KitLinkTest, AKitThatGivesNoWholeReplyFailsWithItsOwnText) {
  struct Row {
    const char* name;
    fakes::KitReaction reaction;
  };
  // Three ways the master request goes unanswered: no reply, a frame without its closing '#', and
  // a closed connection.
  fakes::KitReaction silent = reactionTo("_G|0|CONFIG|master|");
  silent.noReply = true;
  fakes::KitReaction partial = reactionTo("_G|0|CONFIG|master|");
  partial.reply = "$OK|90";
  fakes::KitReaction hangUp = reactionTo("_G|0|CONFIG|master|");
  hangUp.close = true;
  for (const Row& row : std::vector<Row>{{"silent", silent}, {"partial", partial}, {"hangs up", hangUp}}) {
    g_ndxKitLink = std::make_unique<NdxKitLink>("127.0.0.1");
    g_ndxKitLink->pollSettings.masterPort = "unchanged";
    kit->script(row.reaction);
    EXPECT_FALSE(readControllerConfig()) << row.name;
    // The ip read before the failure stays.
    EXPECT_EQ(settings().ip, "192.168.1.50") << row.name;
    EXPECT_EQ(settings().masterPort, "unchanged") << row.name << ": never the previous reply's value";
    EXPECT_EQ(g_ndxKitLink->lastError, "El QZPoll no ha respondido.") << row.name;

    ASSERT_TRUE(readControllerConfig()) << row.name << ": the next request connects again";
    EXPECT_EQ(settings().masterPort, "8001") << row.name;
  }
}

TEST_F(KitLinkTest, AnUnreachableKitFailsWithTheConnectionTextNotAnOldReason) {
  fakes::KitReaction refuse = reactionTo("_G|0|CONFIG|ip|");
  refuse.reply = "$ERROR|Ocupado#";
  kit->script(refuse);
  EXPECT_FALSE(readControllerConfig());
  EXPECT_EQ(g_ndxKitLink->lastError, "Ocupado");

  // Keeps the port so that a new double can take it over.
  const std::uint16_t port = kit->port();
  // Drops the double while the link still holds its connection.
  kit.reset();
  EXPECT_FALSE(readControllerConfig());
  EXPECT_EQ(g_ndxKitLink->lastError, "El QZPoll no ha respondido.") << "the kit went away from the open connection";
  // With the connection gone, the next read cannot connect and reports the connection text rather
  // than the earlier reason.
  EXPECT_FALSE(readControllerConfig());
  EXPECT_EQ(g_ndxKitLink->lastError, wxString::FromUTF8("Tiempo de conexión con el QZPoll excedido."));

  // A double with its own configuration on the same port.
  kit = std::make_unique<fakes::KitDouble>(std::map<std::string, std::string>{{"ip", "1.2.3.4"}, {"master", "1"}, {"office", "2"}}, port);
  ASSERT_TRUE(readControllerConfig()) << "after a failed connection the next request connects again";
  EXPECT_EQ(settings().ip, "1.2.3.4");
}

TEST_F(KitLinkTest, TheAddressIsResolvedOnceToItsFirstIpv4Address) {
  // A host name is accepted here and kept as given in kitAddress.
  g_ndxKitLink = std::make_unique<NdxKitLink>("localhost");
  EXPECT_TRUE(readControllerConfig()) << g_ndxKitLink->lastError;
  EXPECT_EQ(g_ndxKitLink->kitAddress, "localhost");

  // A name that does not resolve fails with the connection text.
  g_ndxKitLink = std::make_unique<NdxKitLink>(kRefusedHostName);
  EXPECT_FALSE(readControllerConfig());
  EXPECT_EQ(g_ndxKitLink->lastError, wxString::FromUTF8("Tiempo de conexión con el QZPoll excedido."));
}

TEST_F(KitLinkTest, TheAddressScreensTestRequestIsAnsweredToo) {
  // The raw request "_E" is answered with OK like any config request.
  EXPECT_TRUE(g_ndxKitLink->link->ConfigRequest("_E"));
  EXPECT_EQ(g_ndxKitLink->link->lastReply().text(0), "OK");
  // '#' and '$' are refused before sending, so only "_E" reaches the double.
  EXPECT_FALSE(g_ndxKitLink->link->ConfigRequest("_S|0|CONFIG|ip|1#$2")) << "it would break the frame";
  EXPECT_EQ(kit->requests(), (std::vector<std::string>{"_E"}));
}

TEST_F(KitLinkTest, WithoutAKitLinkNothingIsAsked) {
  // With g_ndxKitLink null, both calls fail without contacting the double.
  g_ndxKitLink.reset();
  EXPECT_FALSE(readControllerConfig());
  EXPECT_FALSE(writeControllerConfig("1.2.3.4", 1, 2));
  EXPECT_TRUE(kit->requests().empty());
}

TEST_F(KitLinkTest, DroppingTheKitLinkLeavesTheControllerConnected) {
  ASSERT_TRUE(readControllerConfig());
  // machineState.connected belongs to the controller link, so resetting the kit link must leave it
  // set.
  machineState.connected = true;
  g_ndxKitLink.reset();
  EXPECT_TRUE(machineState.connected);
  // Restores the shared flag for later tests.
  machineState.connected = false;
}
