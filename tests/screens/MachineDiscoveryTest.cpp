/*
 * Runs DiscoverMachines against fake responders on loopback addresses and checks how their answers
 * become rows of name and address. The fixture points the search settings at the loopback
 * broadcast. Each answering() call starts a responder and points the port setting at it. search()
 * seeds the result with a stale row, so each search also shows that the call clears the vector.
 * machineNameOfAnswer is checked alone against a table of datagrams, and the last test lets the
 * controller-double program answer in place of a fake.
 */
#include "suite/screens/MachineDiscovery.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/fakes/DiscoveryResponder.h"
#include "tests/support/TestFolders.h"

using namespace std::chrono_literals;

namespace {

// The search goes to the loopback broadcast address, where the responders listen, and waits
// a short time for answers.
class MachineDiscoveryTest : public testing::Test {
 protected:
  MachineDiscoveryTest() {
    overrideSetting(settings::finderBroadcastAddress, "127.255.255.255");
    overrideSetting(settings::finderWait, "300");
    overrideSetting(settings::finderSearchLimit, "1500");
  }
  // The port setting is forgotten here too, though only answering() or a test sets it, so no
  // test's port carries into the next.
  ~MachineDiscoveryTest() override {
    forgetSetting(settings::finderBroadcastAddress);
    forgetSetting(settings::finderPort);
    forgetSetting(settings::finderWait);
    forgetSetting(settings::finderSearchLimit);
  }

  fakes::DiscoveryResponder& answering(const char* host, std::vector<std::string> answers) {
    // The first responder is given port 0 and then reports the port it holds. Each later responder
    // asks for that same port, so one broadcast to it reaches all of them on their separate
    // loopback addresses.
    const std::uint16_t port = responders.empty() ? 0 : responders.front()->port();
    responders.push_back(std::make_unique<fakes::DiscoveryResponder>(host, std::move(answers), port));
    // A zero port here would leave the port setting pointing nowhere.
    EXPECT_NE(responders.back()->port(), 0);
    overrideSetting(settings::finderPort, std::to_string(responders.back()->port()));
    return *responders.back();
  }

  std::vector<DiscoveredMachine> search() {
    std::vector<DiscoveredMachine> machines = {{"left over", "0.0.0.0"}};
    EXPECT_TRUE(DiscoverMachines(machines));
    return machines;
  }

  TestFolders folders;
  std::vector<std::unique_ptr<fakes::DiscoveryResponder>> responders;
};

// Collects the names in result order, so one expectation can check the order of the answers.
std::vector<std::string> namesOf(const std::vector<DiscoveredMachine>& machines) {
  std::vector<std::string> names;
  for (const DiscoveredMachine& machine : machines) names.push_back(machine.name);
  return names;
}

}  // namespace

// Per the rows, the prefix must match exactly and in case. The name stops at a comma or NUL, and
// trailing spaces, tabs, CR and LF are dropped. Leading blanks stay, and bytes above 127 pass
// through unchanged. An empty name is still an answer; a missing prefix gives nothing.
TEST(MachineDiscoveryAnswer, TheNameIsTheTextAfterThePrefixUpToACommaWithoutTrailingBlanks) {
  struct Row {
    std::string datagram;
    std::optional<std::string> name;
  };
  // The two strings built with explicit lengths keep their embedded NUL, which a bare literal
  // would end at.
  const std::vector<Row> rows = {
      {"MORVANTILE_OK:TIENDA 1  ,v.3.3.1", "TIENDA 1"},
      {"MORVANTILE_OK:TIENDA 1 \t\r\n", "TIENDA 1"},
      {"MORVANTILE_OK:  CAJA", "  CAJA"},
      {"MORVANTILE_OK:", ""},
      {"MORVANTILE_OK:,v.3", ""},
      {std::string("MORVANTILE_OK:CAJA\0,rest", 25), "CAJA"},
      {std::string("MORVANTILE_OK\0:CAJA", 19), std::nullopt},
      {"MORVANTILE_OK:Caf\xE9", "Caf\xE9"},
      {"Hello Morvantile V1", std::nullopt},
      {"morvantile_ok:CAJA", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(machineNameOfAnswer(row.datagram), row.name) << row.datagram;
}

// The order in which two hosts answer is not fixed, so rows are sorted by address first. One
// request at the first responder shows a single broadcast went out.
TEST_F(MachineDiscoveryTest, FindsTwoMachinesOnLoopbackByTheirAddresses) {
  answering("127.0.0.2", {"MORVANTILE_OK:TIENDA CENTRO,v.3.3.1"});
  answering("127.0.0.3", {"MORVANTILE_OK:TIENDA PUERTO"});
  std::vector<DiscoveredMachine> machines = search();
  ASSERT_EQ(machines.size(), 2u);
  std::sort(machines.begin(), machines.end(), [](auto& a, auto& b) { return a.address < b.address; });
  EXPECT_EQ(machines[0].address, "127.0.0.2");
  EXPECT_EQ(machines[0].name, "TIENDA CENTRO");
  EXPECT_EQ(machines[1].address, "127.0.0.3");
  EXPECT_EQ(machines[1].name, "TIENDA PUERTO");
  EXPECT_EQ(responders[0]->requests(), 1);
}

TEST_F(MachineDiscoveryTest, AnswersKeepTheirOrderAndOtherDatagramsAreDropped) {
  answering("127.0.0.2", {"MORVANTILE_OK:UNO", "Hello Morvantile V1", "noise", "MORVANTILE_OK:UNO"});
  const std::vector<DiscoveredMachine> machines = search();
  EXPECT_EQ(namesOf(machines), (std::vector<std::string>{"UNO", "UNO"})) << "two answers of one machine, two rows";
}

// Worked: 14 prefix bytes plus 497 'L's make 511 bytes, which are read whole. Adding "X" makes
// 512, which ends the search, so the "DOS" sent after it is never read and two rows remain.
TEST_F(MachineDiscoveryTest, ADatagramLongerThan511BytesEndsTheSearchKeepingWhatWasFound) {
  const std::string longest = "MORVANTILE_OK:" + std::string(511 - 14, 'L');
  answering("127.0.0.2", {"MORVANTILE_OK:UNO", longest, longest + "X", "MORVANTILE_OK:DOS"});
  const std::vector<DiscoveredMachine> machines = search();
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_EQ(machines[0].name, "UNO");
  EXPECT_EQ(machines[1].name, longest.substr(14)) << "511 bytes are still read whole";
}

// Answers every 20 ms arrive well inside the 300 ms wait, so the call returns only because the
// search is cut off. More than one row shows answers were still coming when it stopped.
TEST_F(MachineDiscoveryTest, AHostThatNeverStopsSendingCannotHoldTheSearch) {
  overrideSetting(settings::finderSearchLimit, "800");
  answering("127.0.0.2", {"MORVANTILE_OK:ECO"}).keepAnswering(20ms);
  const std::vector<DiscoveredMachine> machines = search();
  EXPECT_GT(machines.size(), 1u) << "it kept answering during the search";
}

// An empty answer list means the responder takes the request and stays silent.
TEST_F(MachineDiscoveryTest, NoAnswerIsASearchThatFoundNothing) {
  answering("127.0.0.2", {});
  EXPECT_TRUE(search().empty());
  EXPECT_EQ(responders[0]->requests(), 1) << "the request went out";
}

// The unusable address makes the send fail, yet the stale row is still cleared.
TEST_F(MachineDiscoveryTest, ARequestThatCannotBeSentFailsTheSearch) {
  overrideSetting(settings::finderBroadcastAddress, "not an address");
  std::vector<DiscoveredMachine> machines = {{"left over", "0.0.0.0"}};
  EXPECT_FALSE(DiscoverMachines(machines));
  EXPECT_TRUE(machines.empty());
}

// As scripts/run starts it: the program answers the search from its own loopback address.
TEST_F(MachineDiscoveryTest, TheControllerDoubleProgramAnswersTheSearch) {
  // The shell prints its own pid and then execs the program in its place, so that pid is the
  // program's and can be killed directly. Discovery port 0 lets the program take its own port,
  // which it reports on its output.
  FILE* output = popen("echo $$; exec " MORVANTILE_BINARY_DIR
                       "/tests/fakes/controller-double --host 127.0.0.7 --discovery-port 0 --scenario karn",
                       "r");
  ASSERT_NE(output, nullptr);
  char line[64] = {};
  const auto nextLine = [&] {
    // At the end of the output fgets returns null and this yields an empty text, which then fails
    // the prefix checks below.
    std::string text = std::fgets(line, sizeof line, output) ? line : "";
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  const int pid = std::atoi(nextLine().c_str());
  const std::string port = nextLine();
  const std::string discovery = nextLine();
  EXPECT_EQ(port.rfind("PORT ", 0), 0u) << port;
  // rfind at position 0 tests for a leading prefix. "DISCOVERY " is 10 characters, so substr(10)
  // leaves the port number.
  ASSERT_EQ(discovery.rfind("DISCOVERY ", 0), 0u) << discovery;
  overrideSetting(settings::finderPort, discovery.substr(10));
  const std::vector<DiscoveredMachine> machines = search();
  // The program is stopped before pclose, which waits for it to exit and would otherwise block.
  if (pid > 0) kill(pid, SIGTERM);
  pclose(output);
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].address, "127.0.0.7");
  EXPECT_EQ(machines[0].name, "MORVANTILE");
}
