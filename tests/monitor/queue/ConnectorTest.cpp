#include "monitor/queue/Connector.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <wx/utils.h>

#include "monitor/foundation/GlobalVars.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

struct PathCase {
  const char* path;
  const char* file;
  const char* folder;
};

TEST(ConnectorPathTest, FileAndFolderAreSplitAtTheLastSlash) {
  const PathCase cases[] = {
      {"/opt/ded/DEDiraravez.exe", "DEDiraravez.exe", "/opt/ded/"},
      {"DEDiraravez.exe", "DEDiraravez.exe", ""},
      {"/conector", "conector", "/"},
      {"/opt/ded/", "", "/opt/ded/"},
  };
  for (const PathCase& row : cases) {
    EXPECT_EQ(modTessivane::NombreFichero(row.path), row.file) << row.path;
    EXPECT_EQ(modTessivane::CarpetaFichero(row.path), row.folder) << row.path;
  }
}

class ConnectorTest : public FoundationTest {
 protected:
  ConnectorTest() { folder = folders.programFolder() / "conector"; std::filesystem::create_directories(folder); }

  // Whatever a failed test left running ends with it.
  ~ConnectorTest() override {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".started") continue;
      std::ifstream in(entry.path());
      for (long pid = 0; in >> pid;) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }

  // A script that writes its pid to "<name>.started" in its working folder and runs until
  // ended; with `stubborn` it ignores SIGTERM.
  std::filesystem::path script(const std::string& name, bool stubborn = false) {
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << "#!/bin/sh\n"
                        << (stubborn ? "trap '' TERM\n" : "trap 'exit 0' TERM\n")
                        << "echo $$ >> " << name << ".started\n"
                        << "while :; do sleep 0.05; done\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
  }

  // Runs a program as the connector would not: a process the monitor did not start.
  long startDecoy(const std::filesystem::path& file) {
    const std::string path = file.string();
    const char* const argv[] = {path.c_str(), nullptr};
    wxExecuteEnv environment;
    environment.cwd = folder.string();
    return wxExecute(argv, wxEXEC_ASYNC, nullptr, &environment);
  }

  std::string started(const std::string& name) {
    for (int wait = 0; wait < 200 && !std::filesystem::exists(folder / (name + ".started")); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(folder / (name + ".started"));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  Configuracio settingsFor(const std::filesystem::path& file) {
    Configuracio settings;
    settings.ConectorActive = true;
    settings.pathConector = file.string();
    return settings;
  }

  std::filesystem::path folder;
};

bool alive(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  return !line.empty() && line[line.rfind(')') + 2] != 'Z';
}

}  // namespace

TEST_F(ConnectorTest, TheConnectorIsStartedOnceAndEndedByItsIdWhileADecoyRuns) {
  // Names of this run's own: the search looks at every process of the PC, and tests run in parallel.
  const std::string name = "conector" + std::to_string(::getpid()) + ".sh";
  const long decoy = startDecoy(script("x" + name));
  ASSERT_FALSE(started("x" + name).empty());
  EXPECT_FALSE(modTessivane::ProcesoActivo(name)) << "a longer name is another program";
  EXPECT_TRUE(modTessivane::ProcesoActivo("x" + name));

  Connector connector(std::chrono::milliseconds(2000));
  const Configuracio settings = settingsFor(script(name));
  connector.IniciarConector(settings);
  const long pid = connector.pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(started(name), std::to_string(pid) + "\n");
  EXPECT_TRUE(modTessivane::ProcesoActivo(name));
  connector.IniciarConector(settings);
  EXPECT_EQ(connector.pid(), pid) << "one that runs is not started again";
  EXPECT_EQ(started(name), std::to_string(pid) + "\n");

  connector.CerrarConector();
  EXPECT_FALSE(alive(pid));
  EXPECT_EQ(connector.pid(), 0);
  EXPECT_TRUE(alive(decoy)) << "the decoy's name contains the connector's";
  connector.CerrarConector();  // nothing left to end
}

TEST_F(ConnectorTest, AConnectorIgnoringTheRequestIsKilledAfterTheGraceTime) {
  Connector connector(std::chrono::milliseconds(200));
  connector.IniciarConector(settingsFor(script("terco.sh", true)));
  const long pid = connector.pid();
  ASSERT_FALSE(started("terco.sh").empty());
  connector.CerrarConector();
  EXPECT_FALSE(alive(pid));
}

TEST_F(ConnectorTest, NothingStartsWhenSwitchedOffAndAMissingFileIsShown) {
  Connector connector;
  Configuracio settings = settingsFor(folder / "falta.sh");
  settings.ConectorActive = false;
  connector.IniciarConector(settings);
  settings.ConectorActive = true;
  messages.expect("Conector no cargado", "no está disponible");
  connector.IniciarConector(settings);
  EXPECT_EQ(connector.pid(), 0);
}
