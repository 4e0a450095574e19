/*
 * Tests how the connector program is started and ended. The cases cover splitting a path into file
 * and folder, a single start that a second call leaves alone, and ending the started process by
 * its pid, killed once the grace time passes. A process left by an earlier run is ended only when
 * it runs the very file as this user, and a switched-off or missing connector starts nothing. Each
 * test puts connector doubles in a folder of their own through ConnectorScripts, whose destructor
 * kills whatever they started. Each Connector is built with its grace time in milliseconds, then
 * started with IniciarConector before pid() and CerrarConector are checked.
 */
#include "monitor/queue/Connector.h"

#include <chrono>

#include "monitor/foundation/GlobalVars.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/queue/ConnectorScripts.h"

namespace {

// One row of the split table: a path and the file and folder that splitting it must give.
struct PathCase {
  const char* path;
  const char* file;
  const char* folder;
};

TEST(ConnectorPathTest, FileAndFolderAreSplitAtTheLastSlash) {
  // With no slash the whole path is the file and the folder is empty; a path ending in a slash
  // gives an empty file name.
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
  // Settings that switch the connector on and point it at `file`; every other field keeps its
  // default.
  Configuracio settingsFor(const std::filesystem::path& file) {
    Configuracio settings;
    settings.ConectorActive = true;
    settings.pathConector = file.string();
    return settings;
  }

  // As a member it is destroyed before the FoundationTest base, so its processes are killed on
  // every way out of a test.
  ConnectorScripts scripts{folders.programFolder() / "conector"};
};

}  // namespace

TEST_F(ConnectorTest, TheConnectorIsStartedOnceAndEndedByItsIdWhileADecoyRuns) {
  const std::string name = ConnectorScripts::connectorName();
  // The decoy's name is the connector's with an "x" in front, so a search by part of a name would
  // find it; it must outlive the close.
  const long decoy = scripts.startDecoy(scripts.script("x" + name));
  ASSERT_FALSE(scripts.started("x" + name).empty());
  EXPECT_FALSE(modTessivane::ProcesoActivo(name)) << "a longer name is another program";
  EXPECT_TRUE(modTessivane::ProcesoActivo("x" + name));

  // Two seconds for the script to end on the request before it is killed.
  Connector connector(std::chrono::milliseconds(2000));
  const Configuracio settings = settingsFor(scripts.script(name));
  connector.IniciarConector(settings);
  const long pid = connector.pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(scripts.started(name), std::to_string(pid) + "\n");
  EXPECT_TRUE(modTessivane::ProcesoActivo(name));
  // A second start while the first runs must keep the pid and leave a single line in the started
  // file.
  connector.IniciarConector(settings);
  EXPECT_EQ(connector.pid(), pid) << "one that runs is not started again";
  EXPECT_EQ(scripts.started(name), std::to_string(pid) + "\n");

  connector.CerrarConector(settings.pathConector);
  EXPECT_FALSE(ConnectorScripts::alive(pid));
  EXPECT_EQ(connector.pid(), 0);
  EXPECT_TRUE(ConnectorScripts::alive(decoy)) << "the decoy's name contains the connector's";
  // The pid is already 0, so this close must find nothing and do nothing.
  connector.CerrarConector(settings.pathConector);  // nothing left to end
}

TEST_F(ConnectorTest, AConnectorIgnoringTheRequestIsKilledAfterTheGraceTime) {
  // A stem of its own and a script that ignores SIGTERM, so only the kill after 200 ms can end it.
  const std::string name = ConnectorScripts::connectorName("terco");
  Connector connector(std::chrono::milliseconds(200));
  const Configuracio settings = settingsFor(scripts.script(name, true));
  connector.IniciarConector(settings);
  const long pid = connector.pid();
  ASSERT_FALSE(scripts.started(name).empty());
  connector.CerrarConector(settings.pathConector);
  EXPECT_FALSE(ConnectorScripts::alive(pid));
}

// A connector that an earlier run started and left running (that run was killed) is ended by
// its very file; the same name run from another file, a script of that name and the same file
// run by another user are left alone.
TEST_F(ConnectorTest, AConnectorLeftByAnEarlierRunIsEndedByItsFileAndNoOtherProcessIs) {
  const std::string name = ConnectorScripts::connectorName();
  const std::filesystem::path file = scripts.program(name);
  ConnectorScripts copies(folders.programFolder() / "copia");
  ConnectorScripts shells(folders.programFolder() / "guion");
  const long left = scripts.startDecoy(file);
  const long sameName = copies.startDecoy(copies.program(name));
  const long script = shells.startDecoy(shells.script(name));
  // This is 0 when the process cannot change its user; the check at the end is then skipped.
  const long otherUser = scripts.startAsAnotherUser(file);
  ASSERT_EQ(scripts.started(name), std::to_string(left) + "\n");
  ASSERT_EQ(copies.started(name), std::to_string(sameName) + "\n");
  ASSERT_EQ(shells.started(name), std::to_string(script) + "\n");
  ASSERT_TRUE(otherUser == 0 || ConnectorScripts::alive(otherUser));

  Connector connector(std::chrono::milliseconds(2000));
  const Configuracio settings = settingsFor(file);
  connector.IniciarConector(settings);
  // The left process counts as a running connector, so nothing new starts and the pid stays 0.
  EXPECT_EQ(connector.pid(), 0) << "one runs already";
  connector.CerrarConector(settings.pathConector);
  EXPECT_FALSE(ConnectorScripts::alive(left));
  EXPECT_TRUE(ConnectorScripts::alive(sameName)) << "another file of that name";
  EXPECT_TRUE(ConnectorScripts::alive(script)) << "a script of that name";
  if (otherUser != 0) {
    EXPECT_TRUE(ConnectorScripts::alive(otherUser)) << "another user's";
  }
}

TEST_F(ConnectorTest, AConnectorLeftInItsInstallationFolderAndDeafToTheRequestIsKilledAfterTheGraceTime) {
  const std::filesystem::path file = scripts.program("DEDiraravez.exe", true);
  const long left = scripts.startDecoy(file);
  ASSERT_EQ(scripts.started("DEDiraravez.exe"), std::to_string(left) + "\n");
  Connector connector(std::chrono::milliseconds(200));
  // A folder is passed instead of a file; the program left there ignores SIGTERM, so it is killed
  // once the 200 ms pass.
  connector.CerrarConector(scripts.folder().string());
  EXPECT_FALSE(ConnectorScripts::alive(left));
}

TEST_F(ConnectorTest, NothingStartsWhenSwitchedOffAndAMissingFileIsShown) {
  Connector connector;
  Configuracio settings = settingsFor(scripts.folder() / "falta.sh");
  settings.ConectorActive = false;
  // Switched off, nothing starts and no message is expected.
  connector.IniciarConector(settings);
  settings.ConectorActive = true;
  // Switched on with a missing file, a box must show this title and contain this text.
  messages.expect("Conector no cargado", "no está disponible");
  connector.IniciarConector(settings);
  EXPECT_EQ(connector.pid(), 0);
}
