/*
 * Lays four clickable denomination boxes with text fields over the QZR740 picture, fills them from
 * record 1 of the edited device table each time the screen shows, and on GUARDAR turns the boxes
 * back into that record and sends the table. A box's state is held three ways, in boxOn, in its
 * picture and in its text colour, and SwitchBox is where all three change together. The currency
 * factor is shared by both paths: OnShowPanel syncs it before the machine's code is put in, and
 * OnSave syncs it again from the filtered code so the typed amounts use it.
 */
#include "suite/screens/pnlQZR740.h"

#include <wx/textctrl.h>

#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/NoteDeviceSave.h"
#include "suite/screens/NoteScreenParts.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr int kMaxDenominationDigits = 6;
// These positions are indexed like boxes, fields and kQZR740SlotCodes, so entry 0 is box 1.
constexpr std::array<int, kQZR740Boxes> kBoxX = {365, 423, 480, 535};
constexpr int kBoxY = 185;

// Rules and factor take UTF-8 std::string, so wxString text is converted here.
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Each box's window id is its slot code read as a number, which lets qzr740BoxOfId map a click
// back to its box; std::stoi throws if a code is not numeric.
int windowIdOf(std::size_t box) { return std::stoi(kQZR740SlotCodes[box]); }

}  // namespace

pnlQZR740::pnlQZR740(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  PaintMachinePicture(this, "QZR740", wxPoint(200, 135));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::QZR740);
  txtCurrency = newCurrencyField(this, theme);
  for (std::size_t box = 0; box < kQZR740Boxes; ++box) {
    boxes[box] = new QZShape(this, wxPoint(kBoxX[box], kBoxY), wxSize(46, 30), QZShape::Kind::Picture, windowIdOf(box));
    fields[box] = new wxTextCtrl(boxes[box], wxID_ANY, "0", wxPoint(2, 7), wxSize(42, 16), wxBORDER_NONE | wxTE_CENTRE);
    fields[box]->SetBackgroundColour(theme.colour(Colour::Face));
    fields[box]->SetFont(theme.font(FontSize::Small));
    fields[box]->SetMaxLength(kMaxDenominationDigits);
    // Every box starts switched off until OnShowPanel shows what record 1 holds.
    SwitchBox(box, false);
    boxes[box]->Bind(wxEVT_BUTTON, &pnlQZR740::OnDenominationToggle, this);
  }
  const NoteButtons buttons = newNoteButtons(this, theme, 200);
  btnCancelar = buttons.cancel;
  btnGuardar = buttons.save;
  btnCancelar->Bind(wxEVT_BUTTON, &pnlQZR740::OnBack, this);
  btnGuardar->Bind(wxEVT_BUTTON, &pnlQZR740::OnSave, this);
}

pnlQZR740::~pnlQZR740() = default;

FittedLabel* pnlQZR740::StateLabel() const { return statusLine->StateLabel(); }

// The factor comes from the code the field held before the machine's own code is put in.
// Every box starts off and empty, so nothing of an earlier machine carries over, and the
// boxes that record 1 names are switched on with their denominations.
void pnlQZR740::OnShowPanel() {
  statusLine->ShowConnectionState();
  // Without a connection only the status line is updated, and the boxes and currency keep what
  // they showed before.
  if (!machineState.connected) return;
  factor.StartShowing();
  factor.Sync(utf8(txtCurrency->GetValue()));

  const DeviceTable& current = machineState.currentDevices;
  DeviceTable& edited = machineState.editedDevices;
  const bool fromModelScreen = mainWindow->previousScreen == static_cast<int>(ScreenId::Maquines);
  // All four box names are written into record 1 only when startSingleDeviceEdit returns true and
  // the edited table's model differs from the current one.
  if (startSingleDeviceEdit(edited, current, fromModelScreen) && modelIdOfDevices(current) != modelIdOfDevices(edited)) {
    nameAllQZR740Boxes(edited.devices[1]);
  }
  // The code comes from the current table, not the edited one, and only when it has a record 1
  // whose first pair holds a value; deviceCount > 1 guards the index.
  if (current.deviceCount > 1 && !current.devices[1].pairs[0].second.empty()) {
    ShowStoredCurrency(txtCurrency, current.devices[1].pairs[0].second);
  }
  const std::array<QZR740Box, kQZR740Boxes> shown = qzr740BoxesOf(edited.devices[1], factor.Value());
  for (std::size_t box = 0; box < kQZR740Boxes; ++box) ShowBox(box, shown[box]);
}

void pnlQZR740::ShowBox(std::size_t box, const QZR740Box& shown) {
  // ChangeValue does not raise a text-change event, unlike SetValue.
  fields[box]->ChangeValue(wxString::FromUTF8(shown.text));
  SwitchBox(box, shown.enabled);
}

// A box switched off keeps its text, which stays editable, and is drawn dimmed in red.
void pnlQZR740::SwitchBox(std::size_t box, bool on) {
  boxOn[box] = on;
  boxes[box]->SetBitmap(Picture(on ? "QZR740_DENOM" : "QZR740_DENOM_DESHABILITAT"), wxPoint(0, 0));
  fields[box]->SetForegroundColour(mainWindow->theme.colour(on ? Colour::White : Colour::Red));
  fields[box]->Refresh();
}

void pnlQZR740::OnDenominationToggle(wxCommandEvent& event) {
  // Clicks whose id maps to no box are ignored.
  const std::optional<std::size_t> box = qzr740BoxOfId(event.GetId());
  if (!box) return;
  SwitchBox(*box, !boxOn[*box]);
}

void pnlQZR740::OnBack(wxCommandEvent&) {
  mainWindow->ShowPanel(mainWindow->previousScreen, static_cast<int>(ScreenId::QZR740));
}

void pnlQZR740::OnSave(wxCommandEvent&) {
  // Filtering comes first, so the factor and the saved record both use the code the field now
  // shows.
  FilterCurrencyCode(txtCurrency);
  const std::string currency = utf8(txtCurrency->GetValue());
  factor.Sync(currency);
  std::array<QZR740Box, kQZR740Boxes> typed;
  // Switched-off boxes still pass their text, together with their state.
  for (std::size_t box = 0; box < kQZR740Boxes; ++box) typed[box] = {boxOn[box], utf8(fields[box]->GetValue())};
  const NoteSave save = saveQZR740Entries(machineState.editedDevices, typed, currency, factor.Value());
  // Only a send that SendNoteSave reports as done leaves for the main screen; otherwise the screen
  // stays for another try.
  if (SendNoteSave(mainWindow, save, "common")) mainWindow->ShowPanel(ScreenId::Principal, ScreenId::QZR740);
}
