/*
 * Runs the controller double as a separate program and links to it over loopback. The test checks
 * the port it prints, the frames it reports, its exit on a bad scenario and its seed setting.
 * ControllerDoubleProgram starts it through a shell with popen and reads its output line by line.
 * The first line is the process id, used to stop the program on destruction, and the next is "PORT
 * n", optionally followed by "KIT n".
 */
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/fakes/ControllerDouble.h"
#include "tests/support/TestFolders.h"

namespace {

// The program as scripts start it: its first lines are its process id (from the shell that
// becomes it) and "PORT n".
class ControllerDoubleProgram {
 public:
  explicit ControllerDoubleProgram(const std::string& arguments) {
    // exec replaces the shell with the program, so the process id echoed beforehand is the
    // program's own.
    const std::string command = "echo $$; exec " MORVANTILE_BINARY_DIR "/tests/fakes/controller-double " + arguments;
    output_ = popen(command.c_str(), "r");
    // atoi gives 0 if nothing was read, and the destructor then sends no signal.
    pid_ = std::atoi(nextLine().c_str());
  }
  ~ControllerDoubleProgram() {
    // SIGTERM comes before pclose, which waits for the child to end.
    if (pid_ > 0) kill(pid_, SIGTERM);
    pclose(output_);
  }
  std::string nextLine() {
    char line[256] = {};
    // A line longer than 255 characters comes back in pieces on later calls. End of output gives
    // an empty string.
    if (!std::fgets(line, sizeof line, output_)) return {};
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

 private:
  FILE* output_ = nullptr;
  int pid_ = 0;
};

}  // namespace

TEST(ControllerDoubleProgram, PrintsItsPortAndPlaysTheScenarioWithTheGivenSeed) {
  TestFolders folders;
  ControllerDoubleProgram program("--scenario bad-serial --seed 42");
  const std::string portLine = program.nextLine();
  // rfind at position 0 is a prefix test.
  ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;

  controllerLink = std::make_unique<UtilsSocket>(
      ConnectionSettings{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(portLine.substr(5))), 42});
  ASSERT_TRUE(controllerLink->Connect());
  ASSERT_TRUE(machineState.readMachineSerial());
  EXPECT_EQ(machineState.serial, "XX00");
  controllerLink.reset();
  EXPECT_EQ(program.nextLine(), "FRAME 47");
}

TEST(ControllerDoubleProgram, RefusesAnUnknownScenario) {
  int status = 0;
  const std::string output =
      runCommand(MORVANTILE_BINARY_DIR "/tests/fakes/controller-double --scenario nowhere 2>&1", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(output.find("mirta-torve"), std::string::npos) << output;
}

TEST(ControllerDoubleProgram, LogsInWithOrbanexsDefaultSeedOrItsSeedSetting) {
  TestFolders folders;
  EXPECT_EQ(fakes::DoubleMachine().seed, settings::controllerSeed.value()) << "a new user connects at once";
  for (const char* setting : {"", "99"}) {
    // Setting the variable in this process lets the popen'd program inherit it. The empty row
    // leaves it unset, so the default seed is tried.
    if (*setting) setenv("ORBANEX_CONTROLLER_SEED", setting, 1);  // for the double's program as well
    forgetSetting(settings::controllerSeed);
    ControllerDoubleProgram program("--scenario mirta");
    const std::string portLine = program.nextLine();
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;
    controllerLink = std::make_unique<UtilsSocket>(
        ConnectionSettings{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(portLine.substr(5))),
                           static_cast<std::uint32_t>(settings::controllerSeed.value())});
    EXPECT_TRUE(controllerLink->Connect()) << setting;
    controllerLink.reset();
    unsetenv("ORBANEX_CONTROLLER_SEED");
  }
}

TEST(ControllerDoubleProgram, PlaysTheKitOnItsOwnPort) {
  TestFolders folders;
  ControllerDoubleProgram program("--kit-port 0");
  ASSERT_EQ(program.nextLine().rfind("PORT ", 0), 0u);
  const std::string kitLine = program.nextLine();
  ASSERT_EQ(kitLine.rfind("KIT ", 0), 0u) << kitLine;
  // The kit port the program printed becomes the kitPort setting before NdxKitLink is built.
  overrideSetting(settings::kitPort, kitLine.substr(4));
  g_ndxKitLink = std::make_unique<NdxKitLink>("127.0.0.1");
  EXPECT_TRUE(readControllerConfig()) << g_ndxKitLink->lastError;
  EXPECT_EQ(g_ndxKitLink->pollSettings.ip, "192.168.1.50");
  g_ndxKitLink.reset();
  forgetSetting(settings::kitPort);
}
