/*
 * Checks the settings editor's rules without a window. A CfgMonitorEditor is built from a
 * Configuracio and shows its values as field arrays. The press*, editText and connectorChosen
 * calls change a working copy, and HayCambios tracks whether anything is pending. save() runs its
 * checks in a fixed order, and only when all of them pass does it write the ini file and make the
 * copy the program's settings. Message boxes are scripted through `messages`, each with the answer
 * it returns.
 */
#include "monitor/foundation/dialogs/SettingsEditorRules.h"

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/Registry.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/foundation/TestLocale.h"

using monitor::CfgMonitorEditor;
using Field = CfgMonitorEditor::Field;

namespace {

class SettingsEditorRulesTest : public FoundationTest {
 protected:
  SettingsEditorRulesTest() { program.qzIP = "10.0.0.5"; }

  // The target of every save() call. The file does not exist until a save writes it, which lets a
  // test check that nothing was written.
  std::filesystem::path file() const { return folders.programFolder() / "Tessivane.ini"; }

  // A connector file in a folder, as the connector's installation leaves it.
  std::filesystem::path installConnector() {
    // Writes the executable into the folder and registers that folder under the registry key. The
    // editor falls back to this registered folder when the settings hold no connector path of
    // their own.
    const std::filesystem::path folder = folders.root() / "connector";
    writeFile(folder / "DEDiraravez.exe", "#!/bin/sh\n");
    modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Path", folder.string());
    return folder / "DEDiraravez.exe";
  }

  // As the save and leave tests show, 6 answers Yes and 7 answers No. The default lets the save go
  // on.
  void expectSaveQuestion(int answer = 6) { messages.expect("¡Atención!", "¿Desea guardar los cambios?", answer); }

  Configuracio program;
};

}  // namespace

// Only the exact upper-case words AUTO, MANUAL and SEMI press a mode button. Any other word,
// including a longer or lower-case one, leaves all three buttons up.
TEST_F(SettingsEditorRulesTest, TheFieldsShowTheSettings) {
  struct Case {
    const char* mode;
    std::array<bool, 3> pressed;
  };
  const Case cases[] = {
      {"AUTO", {true, false, false}},
      {"MANUAL", {false, true, false}},
      {"SEMI", {false, false, true}},
      {"SEMIAUTO", {false, false, false}},
      {"manual", {false, false, false}},
  };
  for (const Case& row : cases) {
    program.qzModoConfig = row.mode;
    program.qzModo = "MANUAL";  // the mode the queue switched to counts for nothing
    EXPECT_EQ(CfgMonitorEditor(program).fields().btnModo, row.pressed) << row.mode;
  }
  // The refresh field shows the stored number as it is, even a negative one. The checks only come
  // in when saving.
  program.qzRefresco = -7;
  program.qzBotonAcceso = 1;
  program.qzPreguntarAnular = 1;
  program.qzColVendedor = 1;
  program.zeViveActive = false;
  program.ConectorActive = true;
  program.qzZEVivePort = "16502";
  program.pathConector = "/opt/con/DEDiraravez.exe";
  const CfgMonitorEditor editor(program);
  const monitor::CfgMonitorFields& fields = editor.fields();
  EXPECT_EQ(fields.tbCfg, (std::array<std::string, 4>{"10.0.0.5", "-7", "/opt/con/DEDiraravez.exe", "16502"}));
  EXPECT_EQ(fields.btnCfg, (std::array<bool, 7>{false, true, false, false, false, true, true}));
  EXPECT_EQ(fields.btnCol, (std::array<bool, 6>{false, false, false, false, true, false}));
  EXPECT_EQ(fields.btnConector, (std::array<bool, 2>{false, true}));
  // With zeVive off, the port field is hidden. With the connector on, the path field is shown.
  EXPECT_FALSE(editor.MostrarConector().port);
  EXPECT_TRUE(editor.MostrarConector().path);
  // A new editor already counts as changed, so later tests call MarcarCambios(false) before
  // checking that a press marks changes.
  EXPECT_TRUE(editor.HayCambios()) << "pending from the start";
}

// An empty connector path takes the file registered by installConnector. A path already in the
// settings stays as it is.
TEST_F(SettingsEditorRulesTest, TheConnectorTakesTheRegisteredFileWhenItIsThere) {
  program.ConectorActive = true;
  EXPECT_EQ(CfgMonitorEditor(program).fields().tbCfg[2], "") << "nothing registered";
  const std::filesystem::path connector = installConnector();
  EXPECT_EQ(CfgMonitorEditor(program).fields().tbCfg[2], connector.string());
  program.pathConector = "/elsewhere/x.exe";
  EXPECT_EQ(CfgMonitorEditor(program).fields().tbCfg[2], "/elsewhere/x.exe") << "a path of its own stays";

  program.ConectorActive = false;
  program.zeViveActive = false;
  CfgMonitorEditor editor(program);
  editor.MarcarCambios(false);
  // Turning the connector on writes straight into the copy and fills the path from the registry. A
  // nullopt from the file dialog means it was cancelled.
  editor.pressConector(1);
  EXPECT_TRUE(editor.copy().ConectorActive) << "stored in the copy at once";
  EXPECT_EQ(editor.fields().tbCfg[2], connector.string());
  EXPECT_TRUE(editor.HayCambios());
  editor.connectorChosen(std::nullopt);
  EXPECT_EQ(editor.fields().tbCfg[2], connector.string()) << "a cancelled file dialog keeps the path";
  editor.connectorChosen("/chosen/DEDiraravez.exe");
  EXPECT_EQ(editor.fields().tbCfg[2], "/chosen/DEDiraravez.exe");
  // Pressing button 0 turns zeViveActive on in the copy, so the port field appears.
  editor.pressConector(0);
  EXPECT_TRUE(editor.MostrarConector().port);
  EXPECT_TRUE(editor.copy().zeViveActive);
}

// The mode buttons act as a radio group. Pressing the button that is already down does not mark
// changes, and pressing another one lifts the first.
TEST_F(SettingsEditorRulesTest, ModesAreChosenOneAtATime) {
  program.qzModoConfig = "OTHER";
  CfgMonitorEditor editor(program);
  editor.MarcarCambios(false);
  editor.pressModo(2);
  EXPECT_EQ(editor.fields().btnModo, (std::array<bool, 3>{false, false, true}));
  EXPECT_TRUE(editor.HayCambios());
  editor.MarcarCambios(false);
  editor.pressModo(2);
  EXPECT_FALSE(editor.HayCambios()) << "the chosen mode again changes nothing";
  editor.pressModo(0);
  EXPECT_EQ(editor.fields().btnModo, (std::array<bool, 3>{true, false, false}));
}

// refreshPeriod reads the number with the separators of the current locale, through TestLocale.
// Surrounding blanks and exponents are accepted, but trailing letters or a bare "e" are not.
// Halves round to even: 2.5 gives 2, 3.5 gives 4, and -1000.5 gives -1000. The result must fit in
// 16 bits, so 32768 is refused. A thousands separator is only valid between groups of three
// digits, so in Spanish "1.000" is 1000 but "2.5" is refused.
TEST_F(SettingsEditorRulesTest, TheRefreshPeriodIsANumberInTheUsersFormat) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<std::int16_t> period;
  };
  const Case cases[] = {
      {"C", "5", 5},          {"C", " -12 ", -12},       {"C", "2.5", 2},       {"C", "3.5", 4},
      {"C", "1e2", 100},      {"C", "32767", 32767},     {"C", "32768", {}},    {"C", "-32769", {}},
      {"C", "abc", {}},       {"C", "", {}},             {"C", "5s", {}},       {"C", "1e", {}},
      {"es_ES.UTF-8", "2,6", 3}, {"es_ES.UTF-8", "1.000", 1000}, {"es_ES.UTF-8", "2.6", {}},
      {"en_GB.UTF-8", "2.6", 3}, {"en_GB.UTF-8", "1,000", 1000}, {"en_GB.UTF-8", "2,6", {}},
      // Thousands separators stand only between groups of three digits.
      {"es_ES.UTF-8", "2.5", {}},   {"en_GB.UTF-8", "1,5", {}},    {"es_ES.UTF-8", "1.0000", {}},
      {"es_ES.UTF-8", "1000.000", {}}, {"es_ES.UTF-8", "12.345", 12345}, {"es_ES.UTF-8", "-1.000,5", -1000},
      {"en_GB.UTF-8", "1,000.5", 1000}, {"en_GB.UTF-8", "1,00,0", {}}, {"en_GB.UTF-8", "1,000,", {}},
  };
  for (const Case& row : cases) {
    TestLocale user(row.locale);
    EXPECT_EQ(monitor::refreshPeriod(row.text), row.period) << row.locale << " \"" << row.text << "\"";
  }
  // Ports must be plain digits from 1 to 65535. Signs, blanks, decimals and exponents are all
  // refused.
  EXPECT_TRUE(monitor::isListeningPort("16501"));
  EXPECT_TRUE(monitor::isListeningPort("65535"));
  for (const char* port : {"0", "65536", "", "80.0", "-1", " 80", "1e3", "999999"}) {
    EXPECT_FALSE(monitor::isListeningPort(port)) << port;
  }
}

// Enter with a valid number returns None. With an invalid one it shows an error, puts the stored
// period 5 back in the field and returns Refresh, so the focus goes back there.
TEST_F(SettingsEditorRulesTest, EnterInTheRefreshFieldPutsBackTheStoredPeriod) {
  program.qzRefresco = 5;
  CfgMonitorEditor editor(program);
  editor.editText(1, "7");
  EXPECT_EQ(editor.enterInRefresh(), Field::None);
  editor.editText(1, "abc");
  messages.expect("Error de configuración", "Se esperaba un valor númerico");
  EXPECT_EQ(editor.enterInRefresh(), Field::Refresh);
  EXPECT_EQ(editor.fields().tbCfg[1], "5");
}

// save() first asks whether to save; No stops it with no focus. It then checks the refresh period,
// then the zeVive port (only because zeViveActive is on), then the connector file. Each refusal
// shows an error with style 16 and names the field to focus.
TEST_F(SettingsEditorRulesTest, TheSaveChecksInOrderAndStopsAtTheFirstRefusal) {
  program.zeViveActive = true;
  program.ConectorActive = true;
  program.pathConector = "/missing/DEDiraravez.exe";
  CfgMonitorEditor editor(program);
  editor.editText(1, "abc");
  editor.editText(3, "");

  expectSaveQuestion(7);
  EXPECT_EQ(editor.save(file()).focus, Field::None);

  expectSaveQuestion();
  messages.expect("Error de configuración", "Se requiere un valor numérico");
  EXPECT_EQ(editor.save(file()).focus, Field::Refresh);
  EXPECT_EQ(messages.shown().back().style, 16);

  editor.editText(1, "40000");
  expectSaveQuestion();
  messages.expect("Error de configuración", "Se requiere un valor numérico");
  // 40000 is a valid number but does not fit in 16 bits, so it fails the same check as "abc".
  EXPECT_EQ(editor.save(file()).focus, Field::Refresh) << "beyond 16 bits";

  editor.editText(1, "3");
  for (const char* port : {"", "0", "70000", "abc"}) {
    editor.editText(3, port);
    expectSaveQuestion();
    messages.expect("Error de configuración", "Falta el puerto del ZEVive");
    EXPECT_EQ(editor.save(file()).focus, Field::Port) << port;
  }

  editor.editText(3, "16600");
  expectSaveQuestion();
  // No to the missing-connector question refuses the save. The file is not written and the changes
  // stay pending.
  messages.expect("Error de configuración", "No se encuentra el DEDiraravez.exe en la ubicación especificada\n¿Desea continuar igualmente?", 7);
  const CfgMonitorEditor::SaveOutcome refused = editor.save(file());
  EXPECT_FALSE(refused.closes);
  EXPECT_EQ(refused.focus, Field::Path);
  EXPECT_FALSE(modQZ::ExisteFichero(file())) << "nothing is written before every check passes";
  EXPECT_TRUE(editor.HayCambios());

  expectSaveQuestion();
  messages.expect("Error de configuración", "¿Desea continuar igualmente?", 6);
  // Yes to the same question writes the path as it was typed. The saved file is read back to
  // confirm the values, and the global settings now hold the copy.
  EXPECT_TRUE(editor.save(file()).closes) << "Yes saves the path as typed";
  EXPECT_FALSE(editor.HayCambios());
  Configuracio saved;
  saved.LeerCfgIni(file());
  EXPECT_EQ(saved.qzRefresco, 3);
  EXPECT_EQ(saved.qzZEVivePort, "16600");
  EXPECT_EQ(saved.pathConector, "/missing/DEDiraravez.exe");
  EXPECT_EQ(GlobalVars::configuracio().qzZEVivePort, "16600") << "the copy is the program's settings now";
}

// With zeVive off the port is never checked, so an empty port still lets the save close the
// window.
TEST_F(SettingsEditorRulesTest, WithTheOrderServerOffAnEmptyPortDoesNotStopTheSave) {
  program.zeViveActive = false;
  program.qzZEVivePort = "";
  CfgMonitorEditor editor(program);
  EXPECT_FALSE(editor.MostrarConector().port);
  expectSaveQuestion();
  EXPECT_TRUE(editor.save(file()).closes);
}

// The connector path may name the folder or the file. Either way the save looks for the executable
// there and asks only when it is missing.
TEST_F(SettingsEditorRulesTest, TheSaveLooksForTheConnectorWhereTheMainWindowStartsIt) {
  const std::filesystem::path installed = installConnector();
  const std::filesystem::path empty = folders.root() / "empty";
  std::filesystem::create_directories(empty);
  struct Case {
    std::string path;
    bool asks;
  };
  const Case cases[] = {
      {installed.parent_path().string(), false},  // the registry's folder
      {installed.string(), false},
      {empty.string(), true},
      {(empty / "DEDiraravez.exe").string(), true},
  };
  program.ConectorActive = true;
  for (const Case& row : cases) {
    program.pathConector = row.path;
    CfgMonitorEditor editor(program);
    expectSaveQuestion();
    if (row.asks) {
      messages.expect("Error de configuración", "No se encuentra el DEDiraravez.exe en la ubicación especificada", 7);
    }
    EXPECT_EQ(editor.save(file()).closes, !row.asks) << row.path;
  }
}

// When no mode button is pressed, qzModo keeps its old word, even one that no button stands for.
// The qzModoAnterior value comes from the copy's qzModo before the change.
TEST_F(SettingsEditorRulesTest, GuardarCambiosKeepsTheModeBeforeAndAnUnchosenWord) {
  program.qzModoConfig = "SEMIAUTO";
  program.qzModo = "SEMIAUTO";
  CfgMonitorEditor editor(program);
  editor.pressCfg(0);
  editor.pressCfg(6);
  editor.pressCol(3);
  editor.editText(0, "192.168.1.9");
  expectSaveQuestion();
  ASSERT_TRUE(editor.save(file()).closes);
  const Configuracio& saved = GlobalVars::configuracio();
  EXPECT_EQ(saved.qzModo, "SEMIAUTO") << "no mode button pressed keeps the word";
  EXPECT_EQ(saved.qzModoAnterior, "SEMIAUTO");
  EXPECT_EQ(saved.qzIP, "192.168.1.9");
  EXPECT_EQ(saved.qzMinimizado, 1);
  EXPECT_EQ(saved.qzPreguntarAnular, 0);
  EXPECT_EQ(saved.qzColTerminal, 1);

  // GuardarCambios alone moves the fields into the copy. Here the copy's mode goes from MANUAL to
  // SEMI, and MANUAL is kept as the mode before.
  GlobalVars::configuracio().qzModoConfig = "AUTO";
  GlobalVars::configuracio().qzModo = "MANUAL";
  CfgMonitorEditor next(GlobalVars::configuracio());
  next.pressModo(2);
  next.GuardarCambios();
  EXPECT_EQ(next.copy().qzModoAnterior, "MANUAL") << "the copy's mode before the change";
  EXPECT_EQ(next.copy().qzModo, "SEMI");
}

// A folder sits where the file should go, so the first write fails. The error names the section
// and key being written, the window stays open and the changes stay pending.
TEST_F(SettingsEditorRulesTest, AFailedWriteIsToldAndTheWindowStays) {
  std::filesystem::create_directories(file());  // a folder where the file should be
  CfgMonitorEditor editor(program);
  expectSaveQuestion();
  messages.expect("Error de configuración", "No se ha podido guardar la configuración: [MORVANTILE] IP");
  EXPECT_FALSE(editor.save(file()).closes);
  EXPECT_TRUE(editor.HayCambios());
}

// Leaving asks only while changes are pending. No keeps the window open and Yes lets it close.
TEST_F(SettingsEditorRulesTest, LeavingWithPendingChangesAsks) {
  CfgMonitorEditor editor(program);
  messages.expect("¡Atención!", "¿Desea salir sin guardar los cambios?", 7);
  EXPECT_FALSE(editor.leave());
  messages.expect("¡Atención!", "¿Desea salir sin guardar los cambios?", 6);
  EXPECT_TRUE(editor.leave());
  editor.MarcarCambios(false);
  EXPECT_TRUE(editor.leave());
}

// A test connection first disconnects the monitor, then connects to the address field. A success
// disconnects again and shows an information box with style 64. An unreachable machine shows style
// 48 and focuses the address field. A connect error shows its number and text. Every time, the
// main window ends up disconnected.
TEST_F(SettingsEditorRulesTest, AConnectionTestLeavesTheMonitorDisconnected) {
  RecordingMainWindow mainWindow;
  FakeMachineObject& fake = machine.machine();
  CfgMonitorEditor editor(program);

  mainWindow.conectado = true;
  messages.expect("Morvantile", "Conexión establecida");
  EXPECT_EQ(editor.testConnection(), Field::None);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"Disconnect", "Connect 10.0.0.5", "Disconnect"}));
  EXPECT_EQ(messages.shown().back().style, 64);
  EXPECT_FALSE(mainWindow.conectado);

  fake.calls.clear();
  fake.reachable = false;
  messages.expect("Morvantile", "No se puede conectar con Morvantile");
  EXPECT_EQ(editor.testConnection(), Field::Address);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"Connect 10.0.0.5"}));
  EXPECT_EQ(messages.shown().back().style, 48);

  mainWindow.conectado = true;
  fake.connectError = 1;
  messages.expect("Error al conectar con Morvantile", "Error nº 1 - the machine refused the connection");
  EXPECT_EQ(editor.testConnection(), Field::None);
  EXPECT_FALSE(mainWindow.conectado);

  // With an empty address there is no test and no call to the machine.
  editor.editText(0, "");
  fake.calls.clear();
  EXPECT_EQ(editor.testConnection(), Field::None);
  EXPECT_TRUE(fake.calls.empty()) << "no address, no test";
}
