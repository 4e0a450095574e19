/*
 * Edits the two denominations and the currency code of record 1 of the device table. On show, the
 * edit starts from the machine's current devices, the currency field takes the stored code, and
 * both fields show record 1's denominations scaled by the currency factor. GUARDAR filters the
 * code, turns the two field texts into entries of the edited table with that factor, and sends
 * them. It goes back to the main menu only when the send succeeds.
 */
#include "suite/screens/pnlQZPlekP.h"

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

// Passed to SetMaxLength on both denomination fields, so at most six characters can be typed in
// each.
constexpr int kMaxDenominationDigits = 6;
// Record 1 must have this device type for its stored denominations to be shown; any other type
// leaves both fields at "0".
constexpr int kPlekDeviceType = 14;
// Top edges of the first and second plates, in the same order as plates and fields.
constexpr std::array<int, 2> kPlateY = {165, 278};

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

pnlQZPlekP::pnlQZPlekP(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  PaintMachinePicture(this, "QZPLEK", wxPoint(282, 135));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::QZPlekP);
  txtCurrency = newCurrencyField(this, theme);
  for (std::size_t plate = 0; plate < plates.size(); ++plate) {
    // Plate ids are the index plus 5, so the two plates are 5 and 6.
    plates[plate] = new QZShape(this, wxPoint(425, kPlateY[plate]), wxSize(113, 52), QZShape::Kind::Picture,
                                static_cast<int>(plate) + 5);
    plates[plate]->SetBitmap(Picture("QZPLEK_DENOM"), wxPoint(0, 0));
    fields[plate] = new wxTextCtrl(plates[plate], wxID_ANY, "0", wxPoint(24, 16), wxSize(65, 20),
                                   wxBORDER_NONE | wxTE_CENTRE);
    fields[plate]->SetBackgroundColour(theme.colour(Colour::Face));
    fields[plate]->SetForegroundColour(theme.colour(Colour::White));
    fields[plate]->SetFont(theme.font(FontSize::Larger));
    fields[plate]->SetMaxLength(kMaxDenominationDigits);
  }
  const NoteButtons buttons = newNoteButtons(this, theme, 200);
  btnCancelar = buttons.cancel;
  btnGuardar = buttons.save;
  btnCancelar->Bind(wxEVT_BUTTON, &pnlQZPlekP::OnBack, this);
  btnGuardar->Bind(wxEVT_BUTTON, &pnlQZPlekP::OnSave, this);
}

pnlQZPlekP::~pnlQZPlekP() = default;

FittedLabel* pnlQZPlekP::StateLabel() const { return statusLine->StateLabel(); }

// The currency goes to the controller with the field's code, and again with the machine's
// own code once it is in the field; the denominations shown are the machine's.
void pnlQZPlekP::OnShowPanel() {
  statusLine->ShowConnectionState();
  if (!machineState.connected) return;
  factor.StartShowing();
  factor.Sync(utf8(txtCurrency->GetValue()));
  const DeviceTable& current = machineState.currentDevices;
  // The flag is true only when the model screen was the previous screen.
  startSingleDeviceEdit(machineState.editedDevices, current,
                        mainWindow->previousScreen == static_cast<int>(ScreenId::Maquines));
  // The stored code replaces the field only when the table has a second record and that record's
  // first pair carries text; otherwise the field keeps what it held.
  if (current.deviceCount > 1 && !current.devices[1].pairs[0].second.empty()) {
    ShowStoredCurrency(txtCurrency, current.devices[1].pairs[0].second);
  }
  // This second sync makes the denominations below scale by the factor of the code now in the
  // field, not the one the field held before.
  factor.Sync(utf8(txtCurrency->GetValue()));
  const bool plek = current.devices[1].type == kPlekDeviceType;
  for (std::size_t plate = 0; plate < fields.size(); ++plate) {
    // Each field is indexed like the record's pairs: field 0 takes pair 0 and field 1 takes pair
    // 1.
    fields[plate]->ChangeValue(plek ? shownDenomination(current.devices[1].pairs[plate].first, factor.Value()) : "0");
  }
}

void pnlQZPlekP::OnBack(wxCommandEvent&) {
  mainWindow->ShowPanel(mainWindow->previousScreen, static_cast<int>(ScreenId::QZPlekP));
}

void pnlQZPlekP::OnSave(wxCommandEvent&) {
  // The code is filtered before it is read, so the factor and the saved entries both use the
  // corrected text.
  FilterCurrencyCode(txtCurrency);
  const std::string currency = utf8(txtCurrency->GetValue());
  factor.Sync(currency);
  const NoteSave save = savePlekEntries(machineState.editedDevices, utf8(fields[0]->GetValue()),
                                        utf8(fields[1]->GetValue()), currency, factor.Value());
  // When the send fails the screen stays in place and the typed values are kept.
  if (SendNoteSave(mainWindow, save, "common")) mainWindow->ShowPanel(ScreenId::Principal, ScreenId::QZPlekP);
}
