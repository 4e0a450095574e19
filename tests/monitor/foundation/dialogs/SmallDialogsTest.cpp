/*
 * Drives the small dialogs through real windows. It drags them with wxUIActionSimulator, scripts
 * their answers with ScriptedDialogs, and checks the file chooser requests, language-file
 * captions, stay-on-top flags and icons. The drag helper measures how far the top-level window
 * moved, so the same helper can test both a header that moves its dialog and controls that must
 * not.
 */
#include <wx/uiaction.h>

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmBotonAcceso.h"
#include "monitor/foundation/dialogs/frmImpresio.h"
#include "monitor/foundation/dialogs/frmLogin.h"
#include "monitor/foundation/dialogs/mComCTL.h"
#include "platform/Cp1252.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"

using monitor::TessivaneDialog;

namespace {

class SmallDialogsTest : public DialogWindowTest {
 protected:
  // Presses a mouse button on the window, moves the pointer by `offset` and releases it,
  // through the X server; returns how far the window moved.
  static wxPoint drag(wxWindow& window, wxPoint at, wxPoint offset, int button) {
    // The position is measured on the top-level window, because a drag on a child control moves
    // its parent dialog.
    const wxPoint before = wxGetTopLevelParent(&window)->GetPosition();
    wxUIActionSimulator simulator;
    const wxPoint start = window.ClientToScreen(at);
    simulator.MouseMove(start);
    runPendingEvents();
    simulator.MouseDown(button);
    runPendingEvents();
    // The pointer moves in four steps, running events after each, so the window sees intermediate
    // motion and not a single jump.
    for (int step = 1; step <= 4; ++step) {
      simulator.MouseMove(start + wxPoint(offset.x * step / 4, offset.y * step / 4));
      runPendingEvents();
    }
    simulator.MouseUp(button);
    // Waits a little after the release so the window manager has applied the final move before the
    // position is read.
    runPendingEvents(std::chrono::milliseconds(100));
    return wxGetTopLevelParent(&window)->GetPosition() - before;
  }
};

}  // namespace

// elegirImpresion returns the answer of the button that was pressed. Pressing "boton" at index 1
// gives 2, and "btnW" gives 0.
TEST_F(SmallDialogsTest, ThePrintChoiceAnswersItsButtonsTagOrNothing) {
  ScriptedDialogs dialogs({DialogAnswer::Press("boton", 1), DialogAnswer::Press("btnW", 1)});
  EXPECT_EQ(monitor::elegirImpresion(nullptr), 2);
  EXPECT_EQ(monitor::elegirImpresion(nullptr), 0);
  EXPECT_EQ(dialogs.seen().at(0).title, "Imprimir");
}

// A drag on the header moves the dialog by exactly the pointer's offset. The same drag on the text
// label leaves it where it is.
TEST_F(SmallDialogsTest, AHeaderDragMovesTheDialogByThePointersOffset) {
  wxPoint moved;
  wxPoint movedByText;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    dialog.Move(100, 100);
    runPendingEvents();
    wxWindow* header = dialog.controls().find("frameCab");
    moved = drag(*header, wxPoint(200, 10), wxPoint(40, 24), wxMOUSE_BTN_LEFT);
    movedByText = drag(*dialog.controls().find("lbTexto"), wxPoint(5, 5), wxPoint(30, 30), wxMOUSE_BTN_LEFT);
    dialog.controls().get<ZezurEvIveza>("btnW", 1)->Press();
  })});
  monitor::elegirImpresion(nullptr);
  EXPECT_EQ(moved, wxPoint(40, 24));
  EXPECT_EQ(movedByText, wxPoint(0, 0)) << "only the header's controls drag the window";
}

TEST_F(SmallDialogsTest, TheFileDialogIsAnsweredByTheResponder) {
  ScriptedDialogs dialogs;
  dialogs.answerChooser(std::vector<std::string>{"/opt/conector/DEDiraravez.exe"});
  dialogs.answerChooser(std::nullopt);
  dialogs.answerChooser(std::vector<std::string>{"/datos/a.csv", "/datos/b.csv"});
  // Showing a chooser that was never prepared gives monostate, which is also what a cancel gives.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(mComCTL::MostrarDialogo("A"))) << "not prepared yet";
  mComCTL::PrepararDialogo("A", nullptr, "Escoger conector", "All Files|*.*|Exe Files|*.exe", "/opt", "", false,
                           false);
  EXPECT_EQ(mComCTL::MostrarDialogo("A"), monitor::ResultadoDialogo(std::string("/opt/conector/DEDiraravez.exe")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(mComCTL::MostrarDialogo("A"))) << "cancelled";
  mComCTL::PrepararDialogo("G", nullptr, "Exportar", "CSV|*.csv", "", "movimientos.csv", false, true);
  // With multiple selection, the result holds the folder first and then each file name.
  EXPECT_EQ(mComCTL::MostrarDialogo("G"),
            monitor::ResultadoDialogo(std::vector<std::string>{"/datos", "a.csv", "b.csv"}));
  ASSERT_EQ(dialogs.choosers().size(), 3u);
  const platform::FileRequest& open = dialogs.choosers().at(0);
  EXPECT_EQ(open.message, "Escoger conector");
  // The "*.*" pattern reaches the chooser as "*". The empty folder of the later request keeps the
  // folder of the one before.
  EXPECT_EQ(open.wildcard, "All Files|*|Exe Files|*.exe");
  EXPECT_EQ(open.folder, "/opt");
  EXPECT_TRUE(open.mustExist);
  EXPECT_FALSE(open.save);
  const platform::FileRequest& save = dialogs.choosers().at(2);
  EXPECT_TRUE(save.save);
  EXPECT_FALSE(save.mustExist);
  EXPECT_TRUE(save.multiple);
  EXPECT_EQ(save.file, "movimientos.csv");
  EXPECT_EQ(save.folder, "/opt") << "an empty folder keeps the one before";
}

// A folder whose name no text reads (the byte 0xE9 alone): the dialog opens in it, and the
// files chosen there come back by the bytes that name them.
TEST_F(SmallDialogsTest, TheFileDialogHandsOnThePathsByTheirBytes) {
  const std::string folder = "/datos/ra\xc3\xadz-\xe9";
  ScriptedDialogs dialogs;
  dialogs.answerChooser(std::vector<std::string>{folder + "/DEDiraravez"});
  dialogs.answerChooser(std::vector<std::string>{folder + "/a.csv", folder + "/b.csv"});
  mComCTL::PrepararDialogo("A", nullptr, "Escoger conector", "All Files|*.*", folder, "", false, false);
  EXPECT_EQ(mComCTL::MostrarDialogo("A"), monitor::ResultadoDialogo(folder + "/DEDiraravez"));
  mComCTL::PrepararDialogo("A", nullptr, "Escoger", "CSV|*.csv", folder, "", false, true);
  EXPECT_EQ(mComCTL::MostrarDialogo("A"),
            monitor::ResultadoDialogo(std::vector<std::string>{folder, "a.csv", "b.csv"}));
  ASSERT_EQ(dialogs.choosers().size(), 2u);
  EXPECT_EQ(platform::pathOfFieldText(dialogs.choosers().at(0).folder), folder);
}

// The access button moves only with the right button. A left click opens the login, and once Pau
// logs in, the minimised main window is maximised and a manual sale is started.
TEST_F(SmallDialogsTest, TheAccessButtonDragsWithTheRightButtonAndChargesAfterALogin) {
  addUser("Ana", "1234", 0);
  addUser("Pau", "5678", 2);
  LoginDialogs logins;
  LoginPrompt* previous = installService<LoginPrompt>(&logins);
  RecordingMainWindow mainWindow;
  mainWindow.minimizada = true;
  auto* button = new frmBotonAcceso();
  button->Show();
  button->Move(300, 200);
  waitFor([button] { return button->IsShownOnScreen(); });
  runPendingEvents();
  EXPECT_EQ(drag(*button, wxPoint(10, 10), wxPoint(36, 18), wxMOUSE_BTN_RIGHT), wxPoint(36, 18));
  ScriptedDialogs dialogs({DialogAnswer::Doing([](TessivaneDialog& shown) {
    auto& login = dynamic_cast<frmLogin&>(shown);
    login.names()->SetStringSelection("Pau");
    login.password()->SetValue("5678");
    login.teci(10)->Press();
  })});
  mainWindow.calls.clear();
  EXPECT_EQ(drag(*button, wxPoint(10, 10), wxPoint(20, 20), wxMOUSE_BTN_LEFT), wxPoint(0, 0))
      << "the left button does not drag: it presses";
  EXPECT_TRUE(waitFor([&] { return mainWindow.calls.size() == 2; }));
  EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{"maximizar", "cobroManual VENTA"}));
  EXPECT_EQ(dialogs.seen().at(0).form, "frmLogin");
  button->Destroy();
  // Puts back the login service that was replaced, so later tests get the real prompt.
  installService<LoginPrompt>(previous);
}

// TQLang.ini replaces captions by the "name_index" key of the form's section. A control with no
// key keeps its design caption, and [GEN] FrmCaption becomes the title.
TEST_F(SmallDialogsTest, WindowsTranslateStayOnTopAndCarryTheIcon) {
  writeFile(folders.programFolder() / "TQLang.ini",
            "[GEN]\r\nFrmCaption=Tienda 7\r\n[frmImpresio]\r\nboton_2=Todo junto\r\nlbTitulo=Imprimir caja\r\n");
  auto* owner = new wxFrame(nullptr, wxID_ANY, "main");
  auto* dialog = new frmImpresio(owner);
  EXPECT_EQ(dialog->controls().get<ZezurEvIveza>("boton", 2)->Caption(), "Todo junto");
  EXPECT_EQ(dialog->controls().get<ZezurEvIveza>("boton", 0)->Caption(), "Resumen Caja") << "no key: the design";
  EXPECT_EQ(dialog->controls().get<wxStaticText>("lbTitulo")->GetLabelText(), "Imprimir caja");
  EXPECT_EQ(dialog->GetTitle(), "Tienda 7");

  const wxWeakRef<wxTopLevelWindow> weak(dialog);
  // SiempreEncima returns the state it set and changes the wxSTAY_ON_TOP flag. Once the window is
  // destroyed, the weak reference lets it return false.
  EXPECT_TRUE(modQZ::SiempreEncima(weak, true));
  EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
  EXPECT_FALSE(modQZ::SiempreEncima(weak, false));
  EXPECT_FALSE(dialog->HasFlag(wxSTAY_ON_TOP));

  // PonerIcono sets two icons on the dialog and also on its top owner. A name with no picture
  // leaves the icons already there.
  Mod_ICO_32bpp::PonerIcono(*dialog, "ICOQZCON", true);
  EXPECT_EQ(dialog->GetIcons().GetIconCount(), 2u);
  EXPECT_EQ(owner->GetIcons().GetIconCount(), 2u) << "the top owner carries it too";
  Mod_ICO_32bpp::PonerIcono(*owner, "NO_SUCH_ICON", false);
  EXPECT_EQ(owner->GetIcons().GetIconCount(), 2u) << "a missing picture sets nothing";

  dialog->Destroy();
  runPendingEvents();
  EXPECT_FALSE(modQZ::SiempreEncima(weak, true)) << "a window that is gone";
  owner->Destroy();
}
