/*
 * Drives the login window through real events. The fixture installs a LoginDialogs service with
 * two users, Ana as administrator and Pau with role 2, and restores the previous service in its
 * destructor. The tests type on the keypad and the keyboard, check the wrong-password throttle
 * with a clock they control, change a password and check the stored hash from outside, and check
 * which control holds the focus.
 */
#include "monitor/foundation/dialogs/frmLogin.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"

using monitor::TessivaneDialog;

namespace {

class frmLoginTest : public DialogWindowTest {
 protected:
  // The service is swapped before the users are added and put back when the test ends, so other
  // tests get the previous prompt.
  frmLoginTest() : previousLogin_(installService<LoginPrompt>(&logins)) {
    addUser("Ana", "1234", 0);
    addUser("Pau", "5678", 2);
  }
  ~frmLoginTest() override { installService<LoginPrompt>(previousLogin_); }

  // Chooses the name in the list, as a person picking it does.
  static void choose(frmLogin& dialog, const char* name) {
    // SetStringSelection sends no event, so the choice event is sent by hand to run the dialog's
    // reaction to a chosen name.
    dialog.names()->SetStringSelection(name);
    wxCommandEvent chosen(wxEVT_CHOICE, dialog.names()->GetId());
    chosen.SetEventObject(dialog.names());
    chosen.SetInt(dialog.names()->GetSelection());
    dialog.names()->GetEventHandler()->ProcessEvent(chosen);
  }

  static void typeInto(wxTextCtrl* box, const char* text) {
    // Waits for the focus before typing, because simulated keys go to whichever window has the
    // focus.
    box->SetFocus();
    waitFor([box] { return wxWindow::FindFocus() == box; });
    typeText(*box, text);
  }

  LoginDialogs logins;

 private:
  LoginPrompt* previousLogin_;
};

// The keys' elements for the digits 0 to 9.
constexpr int kDigitKeys[] = {9, 4, 5, 6, 1, 2, 3, 7, 8, 0};

}  // namespace

// Keys 5, 6, 7 and 9 are typed, teci(12) removes the last digit and 8 is added, which gives
// "5678". teci(10) enters.
TEST_F(frmLoginTest, TheKeypadTypesIntoThePasswordBoxAndALoginLetsTheUserThrough) {
  std::string typed;
  bool focusKept = false;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& shown) {
    auto& dialog = dynamic_cast<frmLogin&>(shown);
    EXPECT_FALSE(dialog.newPassword()->IsShown()) << "login mode";
    choose(dialog, "Pau");
    waitFor([&] { return wxWindow::FindFocus() == dialog.password(); });
    for (int digit : {5, 6, 7, 9}) simulateClick(dialog.teci(kDigitKeys[digit]));
    simulateClick(dialog.teci(12));
    simulateClick(dialog.teci(kDigitKeys[8]));
    typed = std::string(dialog.password()->GetValue().utf8_str());
    focusKept = wxWindow::FindFocus() == dialog.password();
    simulateClick(dialog.teci(10));
  })});
  // ValidarUsuari opens the login and succeeds for Pau, whose role 2 is enough for this check.
  EXPECT_TRUE(GlobalVars::seguretat().ValidarUsuari(2, "authCobro"));
  EXPECT_EQ(typed, "5678");
  EXPECT_TRUE(focusKept) << "a key never takes the focus";
  EXPECT_EQ(GlobalVars::seguretat().GetNom(), "Pau");
  EXPECT_EQ(dialogs.seen().at(0).title, "Identificación");
}

// The throttle reads the clock the test controls. After the third wrong password, Entrar is
// disabled until two seconds pass. Each wrong password shows a message, answered by Button(1).
// Cancelling with teci(11) leaves Rol at 999.
TEST_F(frmLoginTest, AfterTheThirdWrongPasswordEntrarWaits) {
  std::chrono::steady_clock::time_point now{};
  monitor::LoginThrottle throttle([&now] { return now; });
  frmLogin dialog(nullptr, throttle);
  dialog.prepareLogin(false);
  std::vector<bool> enabled;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog&) {
    choose(dialog, "Ana");
    for (int i = 0; i < 3; ++i) {
      typeInto(dialog.password(), "999");
      pressKey(*dialog.password(), WXK_RETURN);
      enabled.push_back(dialog.teci(10)->IsEnabled());
    }
    now += std::chrono::seconds(2);
    choose(dialog, "Ana");
    enabled.push_back(dialog.teci(10)->IsEnabled());
    dialog.teci(11)->Press();
  })});
  for (int i = 0; i < 3; ++i) dialogs.then(DialogAnswer::Button(1));
  dialog.ShowModal();
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(dialog.Rol, 999);
  ASSERT_EQ(dialogs.seen().size(), 4u);
  EXPECT_EQ(dialogs.seen().at(1).text, "La contraseña introducida es incorrecta");
}

TEST_F(frmLoginTest, APasswordChangeStoresTheNewPasswordsHash) {
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& shown) {
    auto& dialog = dynamic_cast<frmLogin&>(shown);
    choose(dialog, "Ana");
    typeInto(dialog.password(), "1234");
    typeInto(dialog.newPassword(), "Nueva7");
    typeInto(dialog.repeatedPassword(), "Nueva7");
    dialog.teci(10)->Press();
  })});
  monitor::cambiarContrasena(nullptr);
  EXPECT_EQ(dialogs.seen().at(0).title, "Modificar contraseña");
  // The database is closed so the outside check reads what the dialog wrote.
  modQZ::ConexionBD().close();
  EXPECT_TRUE(pythonFindsPassword("Ana", "nueva7"));
  EXPECT_FALSE(pythonFindsPassword("Ana", "1234"));
  EXPECT_TRUE(pythonFindsPassword("Pau", "5678"));
}

// The login takes the keyboard as it opens, as every prompt does: the name list first, the
// password box once a name is chosen. Keys typed through the X server with no click reach them;
// Enter enters and Escape cancels.
TEST_F(frmLoginTest, TheLoginTakesTypedKeysEnterAndEscapeWithNoClick) {
  // Runs once with Enter and once with Escape. Enter logs Pau in, and Escape gives an empty name.
  for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
    bool namesFocused = false;
    ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& shown) {
      auto& dialog = dynamic_cast<frmLogin&>(shown);
      namesFocused = waitFor([&] { return wxWindow::FindFocus() == dialog.names(); });
      choose(dialog, "Pau");
      ASSERT_TRUE(waitFor([&] { return wxWindow::FindFocus() == dialog.password(); }));
      typeText(dialog, "5678");
      pressKey(dialog, key);
    })});
    const LoginResult result = logins.login(false);
    EXPECT_TRUE(namesFocused) << key;
    EXPECT_EQ(result.Nom, key == WXK_RETURN ? "Pau" : "") << key;
  }
}
