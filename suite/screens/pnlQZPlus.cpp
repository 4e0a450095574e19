/*
 * Lays out a multi-device cabinet: a cabinet picture, one picture per slot carrying its
 * denomination boxes, a port box with two connectors under the cabinet and under each slot, and
 * one button per device type that can be added. The screen is drawn from
 * machineState.editedDevices, where record n is slot n, and the look functions choose from that
 * table and the firmware's major version what to show. The cable board works on the same table and
 * tracks the connectors. Adds, removals and connector clicks change the table or the board and
 * then redraw. GUARDAR gathers the fields, the currency and the cables and sends them.
 */
#include "suite/screens/pnlQZPlus.h"

#include <wx/statline.h>
#include <wx/textctrl.h>

#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/NoteDeviceSave.h"
#include "suite/screens/NoteDeviceSlots.h"
#include "suite/screens/NoteScreenParts.h"
#include "suite/shell/Plantilla.h"

namespace {

// slotX puts slot 1's left edge at 198 and slot 2's at 296, with each later slot 98 pixels further
// right.
constexpr int kFirstSlotX = 198;
// Port box n starts at 124 + 98·n, so box 1 is at 222, which is 24 pixels right of slot 1's edge.
// Box 0 starts at 124 until DrawTable moves it with the cabinet.
constexpr int kFirstPortBoxX = 124;
constexpr int kSlotSpacing = 98;
constexpr int kPortBoxY = 345;
constexpr int kMaxDenominationDigits = 6;
// Top edges of the denomination boxes inside a slot's picture, from first to last.
constexpr std::array<int, pnlQZPlus::kDenominations> kDenominationY = {41, 75, 121, 155};
// Picture offset used for every type button, and kept when DrawTypeButtons swaps pictures.
const wxPoint kButtonPicture(10, 10);

int slotX(int slot) { return kFirstSlotX + kSlotSpacing * (slot - 1); }

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

pnlQZPlus::pnlQZPlus(Plantilla* mainWindow) : ScreenPanel(mainWindow), cables(machineState.editedDevices) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  // The board starts empty; OnShowPanel clears it and loads it again at each showing.
  cables.Clear();
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::QZPlus);
  txtCurrency = newCurrencyField(this, theme);
  imgMachine = new QZShape(this, wxPoint(100, 134), wxSize(78, 200), QZShape::Kind::Picture);
  imgMachine->SetBitmap(Picture("QZMIRTA"), wxPoint(0, 0));

  // Box 0 belongs to the cabinet and has no slot. Each later box is built together with its slot.
  BuildPortBox(0);
  for (int slot = 1; slot <= kSlots; ++slot) {
    BuildSlot(slot);
    BuildPortBox(slot);
  }
  btnSCR = BuildTypeButton(80, "QZSCR_NOM");
  btnBNF = BuildTypeButton(215, "QZBNF_NOM");
  btnUBA = BuildTypeButton(350, "QZUBA_NOM");
  // Only a starting state: DrawTypeButtons sets the enabled state of all three buttons from the
  // table at each redraw.
  btnUBA->SetEnabled(false);
  btnSCR->Bind(wxEVT_BUTTON, &pnlQZPlus::OnAddSCR, this);
  btnBNF->Bind(wxEVT_BUTTON, &pnlQZPlus::OnAddBNF, this);
  btnUBA->Bind(wxEVT_BUTTON, &pnlQZPlus::OnAddUBA, this);

  const NoteButtons buttons = newNoteButtons(this, theme, 100);
  btnCancelar = buttons.cancel;
  btnGuardar = buttons.save;
  btnCancelar->Bind(wxEVT_BUTTON, &pnlQZPlus::OnCancel, this);
  btnGuardar->Bind(wxEVT_BUTTON, &pnlQZPlus::OnSave, this);
}

pnlQZPlus::~pnlQZPlus() = default;

void pnlQZPlus::BuildPortBox(int box) {
  const Theme& theme = mainWindow->theme;
  PortBoxControls& port = ports[static_cast<std::size_t>(box)];
  port.box = newPlate(this, theme, QZShape::Kind::Raised, wxRect(kFirstPortBoxX + kSlotSpacing * box, kPortBoxY, 30, 60),
                      Colour::Face);
  // Each connector starts with the free picture. Its id is what OnConnector receives and what
  // Connector(id) looks up.
  const auto connector = [&](int id, int y) {
    auto* shape = new QZShape(port.box, wxPoint(5, y), wxSize(20, 20), QZShape::Kind::Picture, id);
    shape->SetBitmap(Picture(CableBoard::PictureOf(CableBoard::kFree)), wxPoint(0, 0));
    shape->Bind(wxEVT_BUTTON, &pnlQZPlus::OnConnector, this);
    return shape;
  };
  // The upper connector takes id 2·box+1 and the lower one 2·box+2, so the cabinet holds 1 and 2
  // and box 1 holds 3 and 4.
  port.upper = connector(2 * box + 1, 5);
  port.line = new wxStaticLine(port.box, wxID_ANY, wxPoint(5, 30), wxSize(20, 1), wxLI_HORIZONTAL);
  port.lower = connector(2 * box + 2, 35);
}

// A slot's picture carries its four denomination boxes, so hiding or moving the picture
// takes them along.
void pnlQZPlus::BuildSlot(int slot) {
  const Theme& theme = mainWindow->theme;
  SlotControls& controls = slots[static_cast<std::size_t>(slot - 1)];
  controls.picture = new QZShape(this, wxPoint(slotX(slot), 110), wxSize(78, 200), QZShape::Kind::Picture, slot);
  for (std::size_t j = 0; j < kDenominations; ++j) {
    controls.boxes[j] = new QZShape(controls.picture, wxPoint(7, kDenominationY[j]), wxSize(68, 40), QZShape::Kind::Picture);
    controls.boxes[j]->SetBitmap(Picture("QZSCR_DENOM"), wxPoint(0, 0));
    auto* field = new wxTextCtrl(controls.boxes[j], wxID_ANY, "0", wxPoint(3, 6), wxSize(57, 18),
                                 wxBORDER_NONE | wxTE_CENTRE);
    field->SetBackgroundColour(theme.colour(Colour::Face));
    field->SetForegroundColour(theme.colour(Colour::White));
    field->SetFont(theme.font(FontSize::Large));
    field->SetMaxLength(kMaxDenominationDigits);
    // The fields are corrected while typing; OnSave filters them again before reading.
    FilterDenominationAsTyped(field);
    controls.fields[j] = field;
  }
  controls.picture->Hide();
  // The picture's id is its slot number, which OnRemoveDevice reads. Pictures stay hidden until
  // DrawSlot finds their slot shown.
  controls.picture->Bind(wxEVT_BUTTON, &pnlQZPlus::OnRemoveDevice, this);
}

QZButton* pnlQZPlus::BuildTypeButton(int y, const char* picture) {
  QZButton* button = newButton(this, mainWindow->theme, QZButton::Kind::Raised, kPictureButton,
                               wxRect(639, y, 130, 130), FontSize::Small);
  button->SetBitmap(Picture(picture), kButtonPicture);
  return button;
}

FittedLabel* pnlQZPlus::StateLabel() const { return statusLine->StateLabel(); }

// Returns null for any type other than the three that have buttons.
QZButton* pnlQZPlus::AddButton(int deviceType) const {
  switch (deviceType) {
    case kSCR: return btnSCR;
    case kBNF: return btnBNF;
    case kUBA: return btnUBA;
    default: return nullptr;
  }
}

// Both slot and which count from 1, as in DenominationField; neither is range-checked.
QZShape* pnlQZPlus::DenominationBox(int slot, int which) const {
  return slots[static_cast<std::size_t>(slot - 1)].boxes[static_cast<std::size_t>(which - 1)];
}

wxTextCtrl* pnlQZPlus::DenominationField(int slot, int which) const {
  return slots[static_cast<std::size_t>(slot - 1)].fields[static_cast<std::size_t>(which - 1)];
}

// Reverses the numbering of BuildPortBox: id 5 gives box (5−1)/2 = 2, and because 5 is odd, its
// upper connector.
QZShape* pnlQZPlus::Connector(int id) const {
  const PortBoxControls& port = ports[static_cast<std::size_t>((id - 1) / 2)];
  return id % 2 == 1 ? port.upper : port.lower;
}

// Passed to the look functions and to the add and save rules.
int pnlQZPlus::FirmwareMajor() const { return machineState.firmwareVersion.major; }

// The edited table starts from the machine's devices, or keeps a template the model screen
// has just written; the whole screen is then drawn from it, cables included.
void pnlQZPlus::OnShowPanel() {
  statusLine->ShowConnectionState();
  if (!machineState.connected) return;
  // Cable state from an earlier showing is dropped before the ports are loaded again.
  cables.Clear();
  const DeviceTable& current = machineState.currentDevices;
  // The stored code is shown only when record 1 is an SCR; otherwise the field keeps its text.
  if (current.deviceCount > 1 && current.devices[1].type == kSCR) {
    ShowStoredCurrency(txtCurrency, current.devices[1].pairs[0].second);
  }
  factor.StartShowing();
  factor.Sync(utf8(txtCurrency->GetValue()));

  DeviceTable& edited = machineState.editedDevices;
  // The flag is true only when the model screen was the previous screen.
  startMultiDeviceEdit(edited, current, mainWindow->previousScreen == static_cast<int>(ScreenId::Maquines));
  dropUnknownFirstDevice(edited);
  DrawTable();
  ShowDenominations();
  // Only shown slots load their port, from the first text of that slot's record. ContinueCables
  // then runs over everything loaded, before the board is drawn.
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (slotLook(edited, slot, FirmwareMajor()).shown) {
      cables.LoadPort(slot, edited.devices[static_cast<std::size_t>(slot)].texts[0]);
    }
  }
  cables.ContinueCables();
  cables.Redraw();
  ShowConnectors();
}

void pnlQZPlus::DrawTable() {
  // Without a cabinet look, the cabinet picture and box 0 keep their last position and look.
  if (const std::optional<CabinetLook> cabinet = cabinetLook(machineState.editedDevices, FirmwareMajor())) {
    imgMachine->Move(cabinet->x, cabinet->y);
    imgMachine->SetBitmap(Picture(cabinet->picture), wxPoint(0, 0));
    PortBox(0)->Move(cabinet->portBoxX, kPortBoxY);
    PortBox(0)->Show(cabinet->portBox);
  }
  for (int slot = 1; slot <= kSlots; ++slot) DrawSlot(slot);
  DrawTypeButtons();
}

void pnlQZPlus::DrawSlot(int slot) {
  const SlotLook look = slotLook(machineState.editedDevices, slot, FirmwareMajor());
  const SlotControls& controls = slots[static_cast<std::size_t>(slot - 1)];
  // A hidden slot keeps its last picture and boxes; only its visibility changes. A shown slot
  // displays its first look.boxes boxes and hides the rest.
  if (look.shown) {
    controls.picture->SetBitmap(Picture(look.picture), wxPoint(0, 0));
    controls.picture->Move(slotX(slot), look.y);
    for (int j = 0; j < kDenominations; ++j) controls.boxes[static_cast<std::size_t>(j)]->Show(j < look.boxes);
  }
  controls.picture->Show(look.shown);
  // The port box is shown only when its slot is shown and the look asks for a port box.
  PortBox(slot)->Show(look.shown && look.portBox);
}

void pnlQZPlus::DrawTypeButtons() {
  const TypeButtons looks = typeButtons(machineState.editedDevices, FirmwareMajor());
  const std::pair<QZButton*, TypeButtonLook> buttons[] = {{btnSCR, looks.scr}, {btnBNF, looks.bnf}, {btnUBA, looks.uba}};
  for (const auto& [button, look] : buttons) {
    button->SetBitmap(Picture(look.picture), kButtonPicture);
    button->SetDisabledBitmap(Picture(look.disabledPicture), kButtonPicture);
    button->SetEnabled(look.enabled);
  }
}

// Each device's stored denominations in whole units; the fields of empty slots read "0".
void pnlQZPlus::ShowDenominations() {
  const DeviceTable& edited = machineState.editedDevices;
  for (int slot = 1; slot <= kSlots; ++slot) {
    ClearSlotDenominations(slot);
    const SlotLook look = slotLook(edited, slot, FirmwareMajor());
    const DeviceRecord& device = edited.devices[static_cast<std::size_t>(slot)];
    // Only the first look.boxes fields are filled, each from that pair's first value scaled by the
    // currency factor.
    for (int j = 0; j < look.boxes; ++j) {
      DenominationField(slot, j + 1)->ChangeValue(
          shownDenomination(device.pairs[static_cast<std::size_t>(j)].first, factor.Value()));
    }
  }
}

void pnlQZPlus::ClearSlotDenominations(int slot) {
  for (wxTextCtrl* field : slots[static_cast<std::size_t>(slot - 1)].fields) field->ChangeValue("0");
}

void pnlQZPlus::ShowConnectors() {
  for (int id = 1; id <= CableBoard::kConnectors; ++id) {
    Connector(id)->SetBitmap(Picture(CableBoard::PictureOf(cables.ColourOf(id))), wxPoint(0, 0));
  }
}

void pnlQZPlus::AddDevice(int deviceType) {
  DeviceTable& edited = machineState.editedDevices;
  if (!addNoteDevice(edited, deviceType, FirmwareMajor())) return;
  // Clears the slot of the last record. For example, with deviceCount 3 after the add, slot 2 is
  // cleared.
  ClearSlotDenominations(edited.deviceCount - 1);
  // ShowDenominations is not run, so the other slots keep their typed values; the board is redrawn
  // without being reloaded.
  DrawTable();
  cables.Redraw();
  ShowConnectors();
}

void pnlQZPlus::OnAddSCR(wxCommandEvent&) { AddDevice(kSCR); }

void pnlQZPlus::OnAddBNF(wxCommandEvent&) { AddDevice(kBNF); }

void pnlQZPlus::OnAddUBA(wxCommandEvent&) { AddDevice(kUBA); }

// A click on a denomination box reaches this handler too, from inside the picture, with the
// box's id: only the ids of the pictures, 1 to 4, remove a device.
void pnlQZPlus::OnRemoveDevice(wxCommandEvent& event) {
  const int slot = event.GetId();
  if (slot < 1 || slot > kSlots) return;
  if (!removeNoteDevice(machineState.editedDevices, slot)) return;
  // The slot's cables are freed and its fields reset to "0" only after the table accepts the
  // removal.
  cables.FreeSlot(slot);
  ClearSlotDenominations(slot);
  DrawTable();
  ShowConnectors();
}

void pnlQZPlus::OnConnector(wxCommandEvent& event) {
  const int id = event.GetId();
  // Ids outside the board are ignored. After Click, every connector's picture is redrawn from the
  // board's colours.
  if (id < 1 || id > CableBoard::kConnectors) return;
  cables.Click(id);
  ShowConnectors();
}

void pnlQZPlus::OnCancel(wxCommandEvent&) {
  // Returns to the previous screen without sending anything, and records this screen as the
  // origin.
  mainWindow->ShowPanel(mainWindow->previousScreen, static_cast<int>(ScreenId::QZPlus));
}

void pnlQZPlus::OnSave(wxCommandEvent&) {
  // A click may come before the correction of the last typed character has run.
  FilterCurrencyCode(txtCurrency);
  MultiDeviceEntries entries;
  for (int slot = 1; slot <= kSlots; ++slot) {
    for (int j = 1; j <= kDenominations; ++j) {
      // Each field is filtered right before it is read. Entries are indexed from 0 by slot and by
      // position.
      FilterDenomination(DenominationField(slot, j));
      entries.denominations[static_cast<std::size_t>(slot - 1)][static_cast<std::size_t>(j - 1)] =
          utf8(DenominationField(slot, j)->GetValue());
    }
  }
  // The code is upper-cased and written back with ChangeValue, which sends no text event, so the
  // field shows the code that is saved.
  entries.currency = upperCased(utf8(txtCurrency->GetValue()));
  txtCurrency->ChangeValue(wxString::FromUTF8(entries.currency));
  const NoteSave save =
      saveMultiDeviceEntries(machineState.editedDevices, entries, cables, FirmwareMajor(), factor.Value());
  // Only a successful send leads to the main menu; after a failure the screen and its entries
  // stay.
  if (SendNoteSave(mainWindow, save, "pnlMessageBox")) mainWindow->ShowPanel(ScreenId::Principal, ScreenId::QZPlus);
}
