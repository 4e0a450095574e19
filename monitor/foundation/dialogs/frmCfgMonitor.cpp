/*
 * Shows the monitor settings dialog over a CfgMonitorEditor seeded from the global configuration.
 * Each user action goes to the editor first: typing through editText, toggles through the press
 * functions, and the test, save and close through their own calls. showFields then redraws every
 * field and toggle from the editor's state, so the editor alone holds what the window shows. The
 * editor's answers decide whether the window hides or which text field takes the focus.
 * configurarMonitor opens it modally on the main window's settings file, or on the default path
 * when no main window service is installed.
 */
#include "monitor/foundation/dialogs/frmCfgMonitor.h"

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RegistersWindow.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/dialogs/Balanza.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/OnscreenKeyboard.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmUsuarios.h"
#include "monitor/foundation/dialogs/mComCTL.h"
#include "platform/Cp1252.h"

namespace {

using monitor::CfgMonitorEditor;
using monitor::TwipRect;

constexpr int kWidth = 10140;
constexpr int kHeight = 8600;
constexpr int kLabelLeft = 240;
constexpr int kFieldLeft = 3000;
// The footer band sits at the window's bottom and shares the header's x of 10 and its width of
// kWidth − 30. Its top is 8600 − 1010 = 7590.
constexpr TwipRect kFooter{10, kHeight - 1010, kWidth - 30, 1000};

// The name and optional index pick the label's entry among the window's controls. Several labels
// share a name under different indexes, such as "Label2" with 3, 4 and 0.
struct Caption {
  const char* name;
  std::optional<int> index;
  const char* text;
  int top;
};

// Each label's top is 60 twips below its text field's top (for example 1200 against 1140), which
// lines the text up with the field. Index 1 of "lbConector" is the port's label and index 0 the
// path's.
constexpr Caption kCaptions[] = {
    {"Label2", 3, "IP Morvantile:", 1200},          {"Label3", 0, "Refresco:", 1800},
    {"Label5", std::nullopt, "Iniciar en modo", 2400}, {"Label1", std::nullopt, "Columnas/texto a mostrar:", 3060},
    {"Label6", std::nullopt, "Personalización:", 3720}, {"Label2", 4, "Usuarios:", 5100},
    {"Label2", 0, "Tipo de Conector:", 5700},       {"lbConector", 1, "Puerto ZEVive:", 6300},
    {"lbConector", 0, "Ruta Conector:", 6900},
};

constexpr const char* kModes[] = {"AUTO", "MANUAL", "SEMIAUTO"};
constexpr const char* kColumns[] = {"Id. Caja", "Id. 2", "Terminal", "Vendedor", "FormaPago"};

// The flags' captions by element (there is no element 4), in two rows of three.
struct Flag {
  int index;
  const char* caption;
};
constexpr Flag kFlags[] = {{0, "Minimiza al iniciar"},
                           {1, "Acceso directo flotante "},
                           {2, "Sin impresora"},
                           {3, "No permitir pagos"},
                           {5, "Preguntar concepto en pagos/cobros manuales"},
                           {6, "Preguntar causa anulación"}};

monitor::WindowConventions conventions() {
  return {"frmCfgMonitor", monitor::WindowConventions::Translation::OnLoad, false, {"frameCab", "btnLogo"}};
}

}  // namespace

frmCfgMonitor::frmCfgMonitor(wxWindow* owner, std::filesystem::path settingsFile)
    : TessivaneDialog(owner, conventions(), {kWidth, kHeight}),
      editor_(GlobalVars::configuracio()),
      settingsFile_(std::move(settingsFile)) {
  addHeader(wxString::FromUTF8("Monitor - Configuración"), {0});
  for (const Caption& caption : kCaptions) {
    wxStaticText* label = controls().add(
        monitor::newLabel(this, wxString::FromUTF8(caption.text), look::label(), 11), caption.name, caption.index);
    // The rectangle's size is zero, so only its position is used and the label keeps its natural
    // size.
    label->Move(monitor::pixelsOf(TwipRect{kLabelLeft, caption.top, 0, 0}).GetPosition());
  }
  controls().get<wxStaticText>("lbConector", 0)->Move(monitor::pixelsOf(TwipRect{kLabelLeft, 6900, 0, 0}).GetPosition());
  // Order matches the fields' indexes: 0 address, 1 refresh, 2 connector path, 3 port. focus()
  // relies on the same numbering.
  const TwipRect fieldPlaces[] = {
      {kFieldLeft, 1140, 3300, 420}, {kFieldLeft, 1740, 900, 420}, {kFieldLeft, 6840, 5700, 420},
      {kFieldLeft, 6240, 1300, 420}};
  for (int i = 0; i < 4; ++i) {
    tbCfg_[static_cast<std::size_t>(i)] = controls().add(monitor::newTextBox(this), "tbCfg", i);
    monitor::placeInTwips(*field(i), fieldPlaces[i]);
    // wxEVT_TEXT comes from typing. showFields writes through ChangeValue, which sends no such
    // event, so showing the editor's text never feeds back into the editor.
    field(i)->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
      editor_.editText(i, platform::pathOfFieldText(field(i)->GetValue()));
    });
  }
  monitor::placeInTwips(*controls().add(monitor::newLabel(this, "seg.", look::label(), 11), "Label4", 0),
                        {kFieldLeft + 1000, 1800, 800, 360});

  ZezurEvIveza* test = addButton(this, "Test", "btnTestQZ");
  monitor::placeInTwips(*test, {kFieldLeft + 3420, 1080, 1300, 540});
  // The test returns the field to focus, and focus() redraws the fields before moving it.
  test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { focus(editor_.testConnection()); });
  for (int i = 0; i < 3; ++i) {
    addToggle("btnModo", i, kModes[i], {kFieldLeft + i * 1500, 2340, 1400, 480})
        ->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
          editor_.pressModo(i);
          showFields();
        });
  }
  // Column toggles use indexes 1 to 5. Index 5 sits at x 3000 + 4 × 1400 = 8600 and ends at 9900,
  // inside the 10140-wide window.
  for (int i = 1; i <= 5; ++i) {
    addToggle("btnCol", i, kColumns[i - 1], {kFieldLeft + (i - 1) * 1400, 3000, 1300, 480})
        ->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
          editor_.pressCol(i);
          showFields();
        });
  }
  for (std::size_t k = 0; k < std::size(kFlags); ++k) {
    const int i = kFlags[k].index;
    // Three per row, placed by position in kFlags rather than by index. k = 4 (index 5) gives x
    // 3000 + 2350 = 5350 and y 3660 + 700 = 4360.
    const TwipRect place{kFieldLeft + static_cast<int>(k % 3) * 2350, 3660 + static_cast<int>(k / 3) * 700, 2250, 620};
    addToggle("btnCfg", i, kFlags[k].caption, place)->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
      editor_.pressCfg(i);
      showFields();
    });
  }
  ZezurEvIveza* users = addButton(this, wxString::FromUTF8("Gestión de usuarios"), "btnUsuarios");
  monitor::placeInTwips(*users, {kFieldLeft, 5040, 2600, 480});
  users->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { monitor::gestionarUsuarios(this); });
  ZezurEvIveza* accesses = addButton(this, "Registro de accesos", "btnAccesos");
  monitor::placeInTwips(*accesses, {kFieldLeft + 2750, 5040, 2600, 480});
  accesses->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { showAccesses(); });
  const char* connectors[] = {"ZEVive", "Conector"};
  for (int i = 0; i < 2; ++i) {
    addToggle("btnConector", i, connectors[i], {kFieldLeft + i * 1500, 5640, 1400, 480})
        ->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
          editor_.pressConector(i);
          showFields();
        });
  }
  ZezurEvIveza* explorer = addButton(this, "...", "btnExplorer1", 0);
  monitor::placeInTwips(*explorer, {kFieldLeft + 5820, 6810, 700, 480});
  explorer->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseConnector(); });

  auto* framePie = controls().add(new wxPanel(this, wxID_ANY), "framePie");
  framePie->SetBackgroundColour(look::header());
  monitor::placeInTwips(*framePie, kFooter);
  // Buttons are 880 high, 60 below the band's top, leaving 60 beneath. Places are relative to the
  // panel.
  const int buttonHeight = kFooter.height - 120;
  const struct {
    int index;
    const char* picture;
    TwipRect place;
  } footer[] = {{0, "TQSALIR", {kFooter.width - 60 - 1000, 60, 1000, buttonHeight}},
                {1, "TQGUARDAR", {kFooter.width - 120 - 2000, 60, 1000, buttonHeight}},
                {2, "TQTECLADO", {60, 60, 1000, buttonHeight}},
                {13, nullptr, {1120, 60, 2600, buttonHeight}}};
  for (const auto& button : footer) {
    // Only the entry without a picture gets a caption.
    ZezurEvIveza* boton = addButton(framePie, button.picture ? wxString() : wxString::FromUTF8("Conf. Código de Barras"),
                                    "boton", button.index);
    if (button.picture) boton->SetPicture(monitor::tessivanePicture(button.picture));
    monitor::placeInTwips(*boton, button.place);
  }
  // The footer exit presses the header's close button, so both ways out take the same path.
  controls().get<ZezurEvIveza>("boton", 0)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnClose->Press(); });
  controls().get<ZezurEvIveza>("boton", 1)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { save(); });
  controls().get<ZezurEvIveza>("boton", 2)->Bind(wxEVT_BUTTON,
                                                 [](wxCommandEvent&) { monitor::startOnscreenKeyboard(); });
  controls().get<ZezurEvIveza>("boton", 13)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { editBarcode(); });
  Bind(wxEVT_CHAR_HOOK, &frmCfgMonitor::OnKey, this);

  // Runs before loaded() so the window first appears with the editor's state.
  showFields();
  loaded();
}

// Toggles use a 9-point bold font, one point smaller than the button's default.
ZezurEvIveza* frmCfgMonitor::addToggle(const char* name, int index, const char* caption, const TwipRect& place) {
  ZezurEvIveza* toggle = addButton(this, wxString::FromUTF8(caption), name, index);
  toggle->SetFont(look::font(9, true));
  monitor::placeInTwips(*toggle, place);
  return toggle;
}

// The window shows the editor's fields: texts, pressed toggles, the connector's fields. A field
// holds its text's bytes, so the connector's path is the file chosen whatever its name.
void frmCfgMonitor::showFields() {
  const monitor::CfgMonitorFields& fields = editor_.fields();
  for (int i = 0; i < 4; ++i) {
    const wxString text = platform::pathFieldText(fields.tbCfg[static_cast<std::size_t>(i)]);
    // Writing only when the text differs keeps the caret and selection of the field being typed
    // in.
    if (field(i)->GetValue() != text) field(i)->ChangeValue(text);
  }
  for (int i = 0; i < 3; ++i) controls().get<ZezurEvIveza>("btnModo", i)->SetValue(fields.btnModo[i]);
  // The editor's index lists are used here because column and flag indexes are not contiguous;
  // flags have no element 4.
  for (int i : monitor::kColumnIndexes) controls().get<ZezurEvIveza>("btnCol", i)->SetValue(fields.btnCol[i]);
  for (int i : monitor::kCfgFlagIndexes) controls().get<ZezurEvIveza>("btnCfg", i)->SetValue(fields.btnCfg[i]);
  for (int i = 0; i < 2; ++i) controls().get<ZezurEvIveza>("btnConector", i)->SetValue(fields.btnConector[i]);
  // The editor decides which connector fields apply. The port's label and field, and the path's
  // label, field and browse button, show or hide together.
  const CfgMonitorEditor::ConnectorFields shown = editor_.MostrarConector();
  controls().find("lbConector", 1)->Show(shown.port);
  field(3)->Show(shown.port);
  controls().find("lbConector", 0)->Show(shown.path);
  field(2)->Show(shown.path);
  controls().find("btnExplorer1", 0)->Show(shown.path);
}

void frmCfgMonitor::focus(CfgMonitorEditor::Field target) {
  // Redraws first, so changes the action made in the editor are on screen before the focus moves.
  // Field::None leaves the focus where it is.
  showFields();
  switch (target) {
    case CfgMonitorEditor::Field::Address: field(0)->SetFocus(); break;
    case CfgMonitorEditor::Field::Refresh: field(1)->SetFocus(); break;
    case CfgMonitorEditor::Field::Path: field(2)->SetFocus(); break;
    case CfgMonitorEditor::Field::Port: field(3)->SetFocus(); break;
    case CfgMonitorEditor::Field::None: break;
  }
}

void frmCfgMonitor::chooseConnector() {
  // The dialog is prepared and shown under the same key "A".
  mComCTL::PrepararDialogo("A", this, ModIdi::TextoComun("exploradorWindows1", "Escoger conector"),
                           "All Files|*.*|Exe Files|*.exe", "", "", false, false);
  const monitor::ResultadoDialogo chosen = mComCTL::MostrarDialogo("A");
  // Only a chosen path reaches the editor. Any other result leaves it unchanged, though the fields
  // are redrawn either way.
  if (const auto* path = std::get_if<std::string>(&chosen)) editor_.connectorChosen(*path);
  showFields();
}

void frmCfgMonitor::editBarcode() {
  Balanza barcode(this);
  // The barcode window edits a copy from the editor. barcodeEdited runs after the modal window
  // closes, however it was left.
  barcode.CarregaConfig(editor_.copyForBarcode());
  barcode.ShowModal();
  editor_.barcodeEdited();
}

// Until the registers window exists, the accesses button says so.
void frmCfgMonitor::showAccesses() {
  RegistersWindow* registers = installedService<RegistersWindow>();
  // Without an installed registers window, a message tells so and nothing else happens.
  if (!registers) {
    modQZ::Mensaje(ModIdi::TextoComun("registroAccesos", "Registro de accesos"),
                   ModIdi::TextoComun("ventanaRegistrosPendiente", "La ventana de registros aún no está construida."),
                   0);
    return;
  }
  registers->RellenaGrdQz(2);
  registers->MostrarModal();
}

void frmCfgMonitor::save() {
  const CfgMonitorEditor::SaveOutcome outcome = editor_.save(settingsFile_);
  // A save that does not close names the field to correct, and focus() moves there.
  if (outcome.closes) {
    hide();
  } else {
    focus(outcome.focus);
  }
}

void frmCfgMonitor::onClose() {
  // The editor decides whether leaving is allowed. Otherwise the window stays open.
  if (editor_.leave()) hide(wxID_CANCEL);
}

// Enter in the address runs the connection test; Enter in the refresh period checks it;
// Escape anywhere leaves.
void frmCfgMonitor::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  // Escape is checked before the focus, so it leaves from any control through the footer exit
  // button.
  if (key == WXK_ESCAPE) {
    controls().get<ZezurEvIveza>("boton", 0)->Press();
  } else if (enter && wxWindow::FindFocus() == field(0)) {
    // Pressing the button runs the same handler as a click, and does nothing while the button is
    // disabled or hidden.
    controls().get<ZezurEvIveza>("btnTestQZ")->Press();
  } else if (enter && wxWindow::FindFocus() == field(1)) {
    focus(editor_.enterInRefresh());
  } else {
    event.Skip();
  }
}

namespace monitor {

void configurarMonitor(wxWindow* owner) {
  const MainWindowServices* mainWindow = installedService<MainWindowServices>();
  // Without an installed main window service, the default configuration path is used.
  frmCfgMonitor dialog(owner, mainWindow ? mainWindow->FicheroIni() : rutaConfiguracion());
  dialog.ShowModal();
}

}  // namespace monitor
