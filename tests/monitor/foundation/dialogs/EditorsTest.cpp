/*
 * Checks two settings editors by driving them through the X server from inside a ScriptedDialogs
 * answer. For the monitor settings editor, the address and toggles must reach the ini file and the
 * global configuration. For the barcode editor, Enter and Up move the focus between fields and
 * letters are refused. Each test captures what it sees into locals while the modal dialog is open,
 * and checks them after it closes.
 */
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/dialogs/Balanza.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmCfgMonitor.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"

using monitor::TessivaneDialog;

namespace {

class EditorsTest : public DialogWindowTest {
 protected:
  static void typeInto(wxTextCtrl* box, const char* text) {
    // Focus is set and waited for because typed keys go to the focused box; selecting everything
    // makes the typed text replace what the box held.
    box->SetFocus();
    waitFor([box] { return wxWindow::FindFocus() == box; });
    box->SelectAll();
    typeText(*box, text);
  }

  static void press(TessivaneDialog& dialog, const char* name, int index) {
    // A simulated mouse click on the named button, the element `index` of its array.
    simulateClick(dialog.controls().get<ZezurEvIveza>(name, index));
  }
};

}  // namespace

TEST_F(EditorsTest, TheSettingsEditorSavesItsToggles) {
  RecordingMainWindow mainWindow;
  // Pointing the main window at an ini in the program folder gives the editor a file to save to,
  // which the Python check reads back afterwards.
  mainWindow.ficheroIni = monitor::programFolder() / "Tessivane.ini";
  bool portShownBefore = false;
  bool portShownAfter = true;
  // The first answer drives the editor and ends it with boton 1. The second, added with then,
  // answers the save question that follows, so that question is the second dialog seen.
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& editor = dynamic_cast<frmCfgMonitor&>(dialog);
    // The port field is read before and after btnConector, so the test can see the toggle hide it.
    portShownBefore = editor.field(3)->IsShown();
    typeInto(editor.field(0), "192.168.1.50");
    press(dialog, "btnModo", 1);
    press(dialog, "btnCfg", 3);
    press(dialog, "btnCol", 5);
    press(dialog, "btnConector", 0);
    portShownAfter = editor.field(3)->IsShown();
    press(dialog, "boton", 1);
  })});
  dialogs.then(DialogAnswer::Button(6));
  monitor::configurarMonitor(nullptr);
  EXPECT_EQ(dialogs.seen().at(1).text, "¿Desea guardar los cambios?");
  EXPECT_TRUE(portShownBefore);
  EXPECT_FALSE(portShownAfter) << "the port shows only while the order server is on";
  // interpolation=None makes configparser return values exactly as written, with no special
  // meaning for %.
  const std::string saved = runPython(R"py(
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.read(sys.argv[1], encoding="utf-8")
for section, key in [("MORVANTILE", "IP"), ("TESSIVANE", "MODO"), ("TESSIVANE", "BLOQUEARPAGOS"),
                     ("TESSIVANE", "COLFORMAPAGO"), ("TESSIVANE", "MINIMIZADO"), ("CONECTOR", "ZEViveActive")]:
    print(section, key, ini[section][key])
)py", mainWindow.ficheroIni.string());
  EXPECT_EQ(saved,
            "MORVANTILE IP 192.168.1.50\nTESSIVANE MODO MANUAL\nTESSIVANE BLOQUEARPAGOS 1\n"
            "TESSIVANE COLFORMAPAGO 1\nTESSIVANE MINIMIZADO 0\nCONECTOR ZEViveActive 0\n");
  // Saving also updates the global configuration, not only the file.
  EXPECT_EQ(GlobalVars::configuracio().qzModo, "MANUAL");
}

TEST_F(EditorsTest, TheBarcodeEditorMovesOnWithEnterAndRefusesLetters) {
  Configuracio settings;
  settings.EAN = 13;
  settings.IndicaCodigoTicket = true;
  Balanza barcode(nullptr);
  barcode.CarregaConfig(settings);
  std::vector<bool> focused;
  wxColour refusedColour;
  wxString refusedText;
  // These steps run while barcode.ShowModal is open, and end it themselves by calling Press on
  // boton 0.
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog&) {
    typeInto(barcode.field(0), "13");
    pressKey(*barcode.field(0), WXK_RETURN);
    focused.push_back(wxWindow::FindFocus() == barcode.field(1));
    typeInto(barcode.field(1), "1");
    pressKey(*barcode.field(1), WXK_RETURN);
    focused.push_back(wxWindow::FindFocus() == barcode.field(2));
    typeInto(barcode.field(2), "abc");
    pressKey(*barcode.field(2), WXK_RETURN);
    // After letters and Enter, the focus stays in field 2; its colour and its emptied text are
    // read at this point.
    focused.push_back(wxWindow::FindFocus() == barcode.field(2));
    refusedColour = barcode.field(2)->GetBackgroundColour();
    refusedText = barcode.field(2)->GetValue();
    typeInto(barcode.field(2), "6");
    // "6" is accepted, then Up moves the focus back to field 1.
    pressKey(*barcode.field(2), WXK_UP);
    focused.push_back(wxWindow::FindFocus() == barcode.field(1));
    barcode.controls().get<ZezurEvIveza>("boton", 0)->Press();
  })});
  barcode.ShowModal();
  EXPECT_EQ(focused, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(refusedColour, wxColour(192, 0, 0));
  EXPECT_EQ(refusedText, "");
  EXPECT_EQ(barcode.field(2)->GetBackgroundColour(), wxColour(204, 204, 204)) << "accepted: the normal colour";
  EXPECT_EQ(settings.CodTicketIni, 0) << "closed without storing";
}
