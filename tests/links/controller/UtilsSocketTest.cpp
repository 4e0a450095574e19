/*
 * Tests UtilsSocket, the controller link, against a controller double. It covers the login
 * exchange, framing and reply matching, timeouts, closed peers, command-text limits, raw blocks
 * and the datagram. A login sends 47 for a challenge, then 57 with seed plus challenge, and after
 * acceptance 81 with the local clock. The link sets machineState.connected on success and clears
 * it after a failed login or a closed peer. The error codes seen are 0 for a status-0 reply, 9997
 * for a text refused before sending, 9998 for no matching reply in time and 9999 for a broken
 * connection.
 */
#include "suite/links/controller/UtilsSocket.h"

#include <regex>

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/links/controller/ControllerFixture.h"
#include "tests/support/RefusedHostName.h"

using namespace std::chrono_literals;

namespace {

class LinkTest : public ControllerTest {
 protected:
  /// A link to a double that treats one command as the reaction says.
  UtilsSocket& connectReacting(const fakes::Reaction& reaction) {
    startController();
    controller->script(reaction);
    return connectLink();
  }
};

// A double whose login expects this seed and hands out this challenge.
fakes::DoubleMachine machineWithLogin(std::uint32_t seed, std::uint32_t challenge) {
  fakes::DoubleMachine machine;
  machine.seed = seed;
  machine.challenge = challenge;
  return machine;
}

fakes::Reaction reactionTo(int command) {
  fakes::Reaction reaction;
  reaction.command = command;
  return reaction;
}

}  // namespace

TEST_F(LinkTest, LoginAnswersTheChallengeAndSetsTheClockFromLocalTime) {
  startController(machineWithLogin(1234567, 1000));
  connectLink();
  EXPECT_TRUE(machineState.connected);
  const std::vector<std::string> frames = controller->frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], "47");
  // The response is seed plus challenge: 1234567 + 1000 = 1235567.
  EXPECT_EQ(frames[1], "57|1235567");
  // 81 carries the local year and month, then four two-digit fields.
  EXPECT_TRUE(std::regex_match(frames[2], std::regex(R"(81\|20\d\d\|(0[1-9]|1[0-2])\|\d\d\|\d\d\|\d\d\|\d\d)")))
      << frames[2];
}

TEST_F(LinkTest, LoginResponseWrapsPast2To31) {
  struct Row {
    std::uint32_t seed;
    std::uint32_t challenge;
    const char* response;
  };
  // The sum wraps modulo 2^32 and is sent as a signed 32-bit number. 0x7FFFFFFF + 1 gives
  // -2147483648, and 4000000000 + 500000000 = 4500000000 - 4294967296 = 205032704. 0 + 3000000000
  // is sent as -1294967296.
  const std::vector<Row> rows = {
      {0x7FFFFFFF, 1, "57|-2147483648"},
      {1234567, 0xFFFFFFFF, "57|1234566"},
      {4000000000u, 500000000, "57|205032704"},
      {0, 3000000000u, "57|-1294967296"},
  };
  for (const Row& row : rows) {
    startController(machineWithLogin(row.seed, row.challenge));
    bool connected = false;
    connectLink(std::nullopt, &connected);
    EXPECT_TRUE(connected) << row.response;
    EXPECT_EQ(controller->frames().at(1), row.response);
  }
}

TEST_F(LinkTest, AChallengeOfAnyFormIsReadAsA32BitNumber) {
  struct Row {
    const char* challengeReply;
    const char* response;
  };
  // A negative challenge is the same 32 bits as its unsigned form; an absent one counts 0.
  const std::vector<Row> rows = {{"$57#", "57|1000"}, {"$57|-1#", "57|999"}, {"$57|4294967295#", "57|999"}};
  for (const Row& row : rows) {
    // Seed 1000 shows the challenge as read, so 1000 + 0xFFFFFFFF wraps to 999.
    startController(machineWithLogin(1000, 0));
    fakes::Reaction challenge = reactionTo(47);
    challenge.reply = row.challengeReply;
    controller->script(challenge);
    bool connected = false;
    connectLink(std::nullopt, &connected);
    EXPECT_EQ(controller->frames().at(1), row.response) << row.challengeReply;
  }
}

TEST_F(LinkTest, AWrongSeedFailsTheLoginWithTheControllersReasonAndSetsNoClock) {
  startController(machineWithLogin(1234567, 1000));
  bool connected = true;
  // The link logs in with 7654321 instead of the double's seed.
  UtilsSocket& link = connectLink(7654321, &connected);
  EXPECT_FALSE(connected);
  EXPECT_EQ(link.errorMessage(), "0: Login incorrecto");
  // No clock frame follows a refused login.
  for (const std::string& frame : controller->frames()) EXPECT_NE(frame.substr(0, 2), "81");
}

TEST_F(LinkTest, OnlyAReply58WithStatusExactly0RefusesTheLogin) {
  fakes::DoubleMachine machine;
  machine.answersAfterRefusedLogin = true;  // a clock command would be answered all the same
  startController(machine);
  // Only a status field that is exactly "0" refuses; "00", "2", "1" and a missing status all log
  // in.
  const struct {
    const char* reply;
    bool loggedIn;
  } rows[] = {{"$58|0|Login incorrecto#", false}, {"$58|0#", false}, {"$58|1#", true},
              {"$58#", true},                    {"$58|00#", true}, {"$58|2|x#", true}};
  for (const auto& row : rows) {
    // Each row scripts the reply to 57 and connects again to the same double.
    controller->script({.command = 57, .reply = row.reply});
    bool connected = false;
    connectLink(std::nullopt, &connected);
    EXPECT_EQ(connected, row.loggedIn) << row.reply;
    EXPECT_EQ(machineState.connected, row.loggedIn) << row.reply;
    if (!row.loggedIn) {
      EXPECT_EQ(controllerLink->errorCode(), "0") << row.reply;
    }
  }
}

TEST_F(LinkTest, NoChallengeWithinTheTimeOutFailsTheConnectAndClosesIt) {
  startController();
  fakes::Reaction silence = reactionTo(47);
  silence.noReply = true;
  controller->script(silence);
  // 200 ms bounds the wait for the challenge.
  useReplyTimeout(200ms);
  bool connected = true;
  UtilsSocket& link = connectLink(std::nullopt, &connected);
  EXPECT_FALSE(connected);
  EXPECT_EQ(link.errorCode(), "9998");
  EXPECT_FALSE(machineState.connected) << "a failed login leaves no connection behind";
  // The failed login closed the socket, so a later send fails with 9999.
  EXPECT_FALSE(link.SendCommand(40));
  EXPECT_EQ(link.errorCode(), "9999");
}

TEST_F(LinkTest, OnlyADottedAddressIsConnectedTo) {
  startController();
  // A host name is not a dotted address, so Connect refuses before any connection is made.
  UtilsSocket link(ConnectionSettings{"localhost", controller->port(), 0});
  EXPECT_FALSE(link.Connect());
  EXPECT_EQ(controller->connectionsAccepted(), 0);
  EXPECT_FALSE(machineState.connected);
}

TEST_F(LinkTest, ARefusedConnectionLeavesNothingConnected) {
  startController();
  const std::uint16_t port = controller->port();
  // Nothing listens on the port once the double is gone.
  controller.reset();
  UtilsSocket link(ConnectionSettings{"127.0.0.1", port, 0});
  EXPECT_FALSE(link.Connect());
  EXPECT_FALSE(machineState.connected);
  // A refused connection records no error message.
  EXPECT_TRUE(link.errorMessage().empty());
}

TEST_F(LinkTest, TheReplyIsFoundBehindNoiseAndUnsolicitedFrames) {
  fakes::Reaction chatty = reactionTo(82);
  // Noise, an unsolicited request frame and a frame for another command all come before the reply
  // to 82.
  chatty.before = "noise$116|LOG1.LOG#xx$40|1|1#junk";
  UtilsSocket& link = connectReacting(chatty);
  ASSERT_TRUE(link.SendCommand(82));
  EXPECT_EQ(link.lastReply().number(0), 82);
  EXPECT_EQ(link.lastReply().text(2), "MORVANTILE");
  // The unsolicited 116 frame is kept as the last request.
  EXPECT_EQ(link.lastRequest().text(0), "116");
  EXPECT_EQ(link.lastRequest().text(1), "LOG1.LOG");
}

TEST_F(LinkTest, AReplySplitByteByByteIsTakenOnce) {
  fakes::DoubleMachine machine;
  machine.network[0] = "zeta-z";  // a 'z' inside a frame is no raw block
  startController(machine);
  fakes::Reaction trickle = reactionTo(82);
  // Each byte is sent separately, so the link must assemble the frame across reads.
  trickle.pieceSize = 1;
  controller->script(trickle);
  UtilsSocket& link = connectLink();
  ASSERT_TRUE(link.SendCommand(82));
  EXPECT_EQ(link.lastReply().text(2), "zeta-z");
  // Field 13 is the firmware version.
  EXPECT_EQ(link.lastReply().text(13), "2.109.3");
  ASSERT_TRUE(link.SendCommand(40)) << "nothing of the split reply is left to answer the next command";
  EXPECT_EQ(link.lastReply().number(0), 40);
}

TEST_F(LinkTest, StatusZeroKeepsTheControllersReasonAndTheSenderStillSucceeds) {
  startController();
  fakes::Reaction busy = reactionTo(82);
  // Status 0 with the reason Busy.
  busy.refuse = "Busy";
  controller->script(busy);
  fakes::Reaction bare = reactionTo(83);
  bare.reply = "$83#";
  controller->script(bare);
  UtilsSocket& link = connectLink();

  // A status-0 reply still makes the send succeed; its status and text are kept as the error.
  EXPECT_TRUE(link.SendCommand(82));
  EXPECT_EQ(link.errorCode(), "0");
  EXPECT_EQ(link.errorText(), "Busy");
  EXPECT_EQ(link.errorMessage(), "0: Busy");
  EXPECT_TRUE(link.SendCommandData(83, "x", UtilsSocket::replyTimeout()));
  // A reply with no status records code 0 and an empty text.
  EXPECT_EQ(link.errorMessage(), "0: ");
  EXPECT_TRUE(link.SendCommand(40));
  EXPECT_EQ(link.errorMessage(), "0: ") << "a success keeps the last failure";
}

TEST_F(LinkTest, NoReplyTimesOutWith9998AndTheLinkGoesOn) {
  // errorTimeout in the language file supplies the 9998 text.
  writeFile(folders.programFolder() / "OBXLang.ini", "[common]\nerrorTimeout=Sin respuesta\n");
  fakes::Reaction silence = reactionTo(82);
  silence.noReply = true;
  UtilsSocket& link = connectReacting(silence);
  useReplyTimeout(200ms);
  EXPECT_FALSE(link.SendCommand(82));
  EXPECT_EQ(link.errorMessage(), "9998: Sin respuesta");
  // A timeout leaves the connection open for the next command.
  EXPECT_TRUE(link.SendCommand(40));
}

TEST_F(LinkTest, AReplyWithAnotherNumberOrARequestAnswersNoWait) {
  fakes::Reaction other = reactionTo(82);
  // Neither frame carries 82: one answers 40 and the other is a controller request.
  other.reply = "$40|1#$116|LOG0.LOG#";
  UtilsSocket& link = connectReacting(other);
  useReplyTimeout(200ms);
  EXPECT_FALSE(link.SendCommand(82));
  EXPECT_EQ(link.errorCode(), "9998");
}

TEST_F(LinkTest, ALateReplyDoesNotReplaceTheAnswerAlreadyGiven) {
  fakes::Reaction doubled = reactionTo(40);
  // Three replies to one 40: the first answers it, and the rest arrive late.
  doubled.reply = "$40|1|first#$40|1|second#$41|1#";
  UtilsSocket& link = connectReacting(doubled);
  ASSERT_TRUE(link.SendCommand(40));
  // Waits until the double has seen four frames, the three of login and the 40, so the late
  // replies have time to arrive.
  ASSERT_TRUE(controller->waitForFrames(4));
  EXPECT_EQ(link.lastReply().text(2), "first");
}

TEST_F(LinkTest, APeerThatClosesGives9999AtOnceAndClearsConnected) {
  fakes::Reaction hangUp = reactionTo(82);
  hangUp.close = true;
  UtilsSocket& link = connectReacting(hangUp);
  ASSERT_TRUE(machineState.connected);

  // The close is seen at once, not after the reply timeout.
  EXPECT_FALSE(link.SendCommand(82));
  EXPECT_EQ(link.errorMessage(), wxString::FromUTF8("9999: Error de conexión"));
  EXPECT_FALSE(machineState.connected);
  // The next send meets a closed link; it must not raise SIGPIPE.
  EXPECT_FALSE(link.SendCommand(40));
  EXPECT_EQ(link.errorCode(), "9999");
}

TEST_F(LinkTest, ASecondConnectOnTheSameLinkStartsAFreshConnection) {
  startController();
  UtilsSocket& link = connectLink();
  // Connect on a logged-in link opens and logs in a second connection.
  EXPECT_TRUE(link.Connect());
  EXPECT_TRUE(machineState.connected);
  EXPECT_EQ(controller->connectionsAccepted(), 2);
  EXPECT_TRUE(link.SendCommand(40));
}

TEST_F(LinkTest, AnOldLinkEndingLateLeavesTheNewLinkConnected) {
  startController();
  UtilsSocket& oldLink = connectLink();
  fakes::ControllerDouble secondMachine;
  // A second double with its own seed, connected through a separate link.
  UtilsSocket newLink(ConnectionSettings{"127.0.0.1", secondMachine.port(), secondMachine.machine().seed});
  ASSERT_TRUE(newLink.Connect());

  controller.reset();  // the old machine goes away; its link's receive thread ends now
  EXPECT_FALSE(oldLink.SendCommand(40));
  // The old link's end does not clear the flag that the new link set.
  EXPECT_TRUE(machineState.connected);
  EXPECT_TRUE(newLink.SendCommand(40));
}

TEST_F(LinkTest, ReplacingTheLinkConnectsAgain) {
  startController();
  connectLink();
  // Replacing controllerLink opens a new connection, and the old one's end leaves the new link
  // connected.
  connectLink();
  EXPECT_TRUE(machineState.connected);
  EXPECT_TRUE(controllerLink->SendCommand(40));
  EXPECT_EQ(controller->connectionsAccepted(), 2);
}

TEST_F(LinkTest, ManyRoundTripsNeverLoseAReply) {
  startController();
  UtilsSocket& link = connectLink();
  // Alternating 88 and 40, 500 times, with each reply matched to its own command.
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(link.SendCommand(i % 2 ? 40 : 88)) << i;
}

TEST_F(LinkTest, CommandTextsThatWouldBreakTheFrameAreRefusedUnsent) {
  struct Row {
    const char* name;
    std::string data;
  };
  // Framed as '$', "1|", data and '#', 252 characters make 256, one over the limit, while 251 make
  // 255.
  const std::vector<Row> rows = {
      {"dollar", "a$b"}, {"hash", "a#b"}, {"zero byte", std::string("a\0b", 3)}, {"frame of 256", std::string(252, 'x')}};
  startController();
  UtilsSocket& link = connectLink();
  for (const Row& row : rows) {
    EXPECT_FALSE(link.SendCommandData(1, row.data, UtilsSocket::replyTimeout())) << row.name;
    EXPECT_EQ(link.errorCode(), "9997") << row.name;
  }
  // A bar inside a field is refused like the other texts.
  EXPECT_FALSE(link.SendCommandFields(1, {"7", "M1|2"}, UtilsSocket::replyTimeout()));
  EXPECT_EQ(link.errorCode(), "9997");
  // None of the refused texts reached the double.
  EXPECT_TRUE(framesAfterLogin().empty());

  EXPECT_TRUE(link.SendCommandData(1, std::string(251, 'x'), UtilsSocket::replyTimeout())) << "255 characters fit";
  // An empty last field is sent as a trailing bar.
  EXPECT_TRUE(link.SendCommandFields(1, {"7", "M1", ""}, UtilsSocket::replyTimeout()));
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"1|" + std::string(251, 'x'), "1|7|M1|"}));
}

TEST_F(LinkTest, AnExpectedRawBlockIsReadByItsLength) {
  fakes::Reaction block = reactionTo(40);
  // Outside a frame, 'z' starts a raw block; its 5 bytes follow, including '#' and '$'.
  block.before = "z12#$5";
  UtilsSocket& link = connectReacting(block);
  // The block length must be set before sending the command whose reply brings the block.
  link.ExpectBlock(5);
  ASSERT_TRUE(link.SendCommand(40));
  EXPECT_EQ(link.WaitForBlock(2s), "12#$5");
  // The block is handed out once, so a second wait times out empty.
  EXPECT_EQ(link.WaitForBlock(50ms), std::nullopt);
}

TEST_F(LinkTest, TheDatagramGoesToTheDataHost) {
  // The datagram goes to the configured data host, where the fixture's receiver reads it.
  EXPECT_TRUE(UtilsSocket::SendDatagram("G|M0A1|M0A2"));
  EXPECT_EQ(receiveDatagram(), "G|M0A1|M0A2");

  // An unresolvable data host makes the send fail and print the resolver error.
  overrideSetting(settings::dataHost, kRefusedHostName);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(UtilsSocket::SendDatagram("G||x"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error en getaddrinfo\n");
}
