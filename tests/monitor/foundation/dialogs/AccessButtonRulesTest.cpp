/*
 * Presses the access button through a paused main window, a cancelled login and an accepted one,
 * checking the calls the window records and the logins asked for.
 */
#include "monitor/foundation/dialogs/AccessButtonRules.h"

#include "monitor/foundation/GlobalVars.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/foundation/dialogs/DialogsFixture.h"

TEST_F(DialogsTest, TheAccessButtonChargesOnlyWhenTheMainWindowAndTheUserMay) {
  addUser("Ana", "1111", 0);
  addUser("Pau", "2222", 2);
  RecordingMainWindow mainWindow;
  ScriptedLoginPrompt login;
  Seguretat& security = GlobalVars::seguretat();

  mainWindow.bloqueada = true;
  monitor::pressAccessButton(mainWindow, security);
  // While the window is paused no login prompt is shown at all.
  EXPECT_TRUE(mainWindow.calls.empty()) << "paused: nothing, not even a login";
  EXPECT_TRUE(login.logins().empty());

  mainWindow.bloqueada = false;
  login.expectLogin({});
  monitor::pressAccessButton(mainWindow, security);
  EXPECT_TRUE(mainWindow.calls.empty()) << "a cancelled login charges nothing";

  mainWindow.minimizada = true;
  // A minimized window is first maximized, then the manual charge is made.
  login.expectLogin({"Pau", 2});
  monitor::pressAccessButton(mainWindow, security);
  EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{"maximizar", "cobroManual VENTA"}));
  // Two prompts were shown: the cancelled one and Pau's.
  EXPECT_EQ(login.logins(), (std::vector<bool>{false, false}));
}
