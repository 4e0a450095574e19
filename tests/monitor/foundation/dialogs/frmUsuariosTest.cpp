/*
 * Opens the users window through gestionarUsuarios and drives it from scripted answers, typing
 * into its fields and pressing its buttons. It then checks the database, in one test by reading it
 * from python. seen() counts the users window itself as the first box, so the messages it raises
 * follow from index 1. The tests cover the role given to the first user, what the window shows of
 * a chosen user, and a save after the user list failed to load.
 */
#include "monitor/foundation/dialogs/frmUsuarios.h"

#include <wx/combobox.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"

using monitor::TessivaneDialog;

namespace {

class frmUsuariosTest : public DialogWindowTest {
 protected:
  static void typeInto(wxWindow* box, const char* text) {
    box->SetFocus();
    // Focus moves asynchronously, so typing waits until the box or a window inside it holds focus;
    // keys typed earlier would land elsewhere.
    waitFor([box] { return wxWindow::FindFocus() == box || box->IsDescendant(wxWindow::FindFocus()); });
    typeText(*box, text);
  }

  // Every text any control of the window holds.
  static std::vector<std::string> textsIn(wxWindow& window) {
    std::vector<std::string> texts;
    for (wxWindow* child : window.GetChildren()) {
      // A control that is a text entry is collected before the recursion into its children, so
      // entries nested in panels are found too.
      if (auto* box = dynamic_cast<wxTextEntry*>(child)) texts.push_back(std::string(box->GetValue().utf8_str()));
      for (const std::string& text : textsIn(*child)) texts.push_back(text);
    }
    return texts;
  }
};

}  // namespace

TEST_F(frmUsuariosTest, TheFirstUserIsCreatedAsAdministrator) {
  bool administratorPressed = false;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& shown) {
    auto& dialog = dynamic_cast<frmUsuarios&>(shown);
    // With no users stored, only role 0 starts pressed.
    administratorPressed = dialog.role(0)->Value() && !dialog.role(1)->Value() && !dialog.role(2)->Value();
    typeInto(dialog.names(), "Marta");
    typeInto(dialog.password(), "4321");
    simulateClick(dialog.saveButton());
  })});
  dialogs.then(DialogAnswer::Button(1));
  monitor::gestionarUsuarios(nullptr);
  EXPECT_TRUE(administratorPressed);
  ASSERT_EQ(dialogs.seen().size(), 2u);
  EXPECT_EQ(dialogs.seen().at(1).text, "Usuario guardado correctamente");
  // The program's connection is closed before python opens the same database file.
  modQZ::ConexionBD().close();
  EXPECT_EQ(runPython("import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute("
                      "'SELECT nombre, rol FROM Usuarios').fetchall())",
                      databaseFile().string()),
            "[('Marta', 0)]\n");
  EXPECT_TRUE(pythonFindsPassword("Marta", "4321"));
}

TEST_F(frmUsuariosTest, AChosenUserShowsTheRoleButNoPassword) {
  addUser("Ana", "1234", 0);
  addUser("Pau", "5678", 2);
  const std::string hash = storedPassword("Pau");
  std::vector<std::string> texts;
  bool userPressed = false;
  bool deletable = true;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& shown) {
    auto& dialog = dynamic_cast<frmUsuarios&>(shown);
    deletable = dialog.deleteButton()->IsEnabled();
    dialog.names()->SetStringSelection("Pau");
    // SetStringSelection sends no selection event, so the test sends wxEVT_COMBOBOX itself to make
    // the window load Pau.
    wxCommandEvent chosen(wxEVT_COMBOBOX, dialog.names()->GetId());
    chosen.SetEventObject(dialog.names());
    dialog.names()->GetEventHandler()->ProcessEvent(chosen);
    userPressed = dialog.role(2)->Value() && !dialog.role(0)->Value();
    texts = textsIn(dialog);
    EXPECT_TRUE(dialog.deleteButton()->IsEnabled());
    dialog.controls().get<ZezurEvIveza>("btnSortir")->Press();
  })});
  monitor::gestionarUsuarios(nullptr);
  EXPECT_FALSE(deletable) << "nothing chosen yet";
  EXPECT_TRUE(userPressed);
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("5678"), std::string::npos) << text;
    EXPECT_EQ(text.find(hash), std::string::npos) << text;
  }
  // Only the name box and an empty password box hold text.
  EXPECT_EQ(texts, (std::vector<std::string>{"Pau", ""}));
}

TEST_F(frmUsuariosTest, AfterAFailedLoadASaveStillAsksForARole) {
  addUser("Ana", "1234", 0);
  // Renaming the table makes the window's load fail; the table is renamed back inside the window
  // before the typing starts.
  modQZ::ConexionBD().execute("ALTER TABLE Usuarios RENAME TO UsuariosAparte");
  ScriptedDialogs dialogs({DialogAnswer::Button(1), DialogAnswer::Doing([&](TessivaneDialog& shown) {
                             auto& dialog = dynamic_cast<frmUsuarios&>(shown);
                             modQZ::ConexionBD().execute("ALTER TABLE UsuariosAparte RENAME TO Usuarios");
                             typeInto(dialog.names(), "Pau");
                             typeInto(dialog.password(), "5678");
                             simulateClick(dialog.saveButton());
                             dialog.controls().get<ZezurEvIveza>("btnSortir")->Press();
                           })});
  dialogs.then(DialogAnswer::Button(1));
  monitor::gestionarUsuarios(nullptr);
  // The three boxes are the load error, the users window and the role reminder; the save added no
  // user.
  ASSERT_EQ(dialogs.seen().size(), 3u);
  EXPECT_NE(dialogs.seen().at(0).text.find("no such table"), std::string::npos) << dialogs.seen().at(0).text;
  EXPECT_EQ(dialogs.seen().at(2).text, "Debes seleccionar un tipo de rol");
  EXPECT_EQ(users(), std::vector<std::string>{"Ana:0"});
}
