/*
 * Shows the model choice screen: a grid of option tiles at fixed points, filled from the set that
 * modelSetFor gives for the connected firmware version and serial, with the machine's present
 * model selected. On each show, OnShowPanel refreshes the connection line and then applies the
 * set, the locks and the selection, in that order. A click writes the model's template into
 * machineState.editedDevices. The model then either goes on to its device screen, or is confirmed
 * and saved. A failed save is reported and this screen is shown again.
 */
#include "suite/screens/pnlMaquines.h"

#include "suite/controls/QZOption.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/MainMenuRules.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlMaquines";
// Every tile has this height; only its width comes from the model.
constexpr int kOptionHeight = 150;
// Top of a tile's picture; its left edge comes from each model's pictureX.
constexpr int kPictureY = 10;

// The places of the grid, in the order of ModelPlace.
const std::array<wxPoint, kModelPlaces> kPlaces = {wxPoint(31, 80),   wxPoint(259, 80),  wxPoint(487, 80),
                                                       wxPoint(487, 256), wxPoint(31, 256), wxPoint(259, 256)};

// Title of both message boxes this screen raises: the confirmation and the save failure.
wxString title() { return GetText(kSection, "configMaquina0", "CONFIGURACIÓN DE MÁQUINA"); }

}  // namespace

// Builds one tile per place before any machine is known, so each place already has a tile and a
// look; each show then applies the connected machine's set over them.
pnlMaquines::pnlMaquines(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Maquines);

  // Every entry is dereferenced below, so the set for a default firmware version and an empty
  // serial must fill every place.
  const ModelSet firstSet = modelSetFor(FirmwareVersion{}, "");
  for (std::size_t place = 0; place < kModelPlaces; ++place) {
    const ModelOption& model = *firstSet[place];
    options[place] = new QZOption(this, kPlaces[place], wxSize(model.width, kOptionHeight), model.id);
    ShowOption(static_cast<ModelPlace>(place), model);
    // All tiles share one handler; OnSave tells them apart by the event id, which is the model id
    // the tile was built with.
    options[place]->Bind(wxEVT_BUTTON, &pnlMaquines::OnSave, this);
  }
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(300, 432, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlMaquines::OnBack, this);
}

// Defined here, where ConnectionStatusLine is a complete type, so the unique_ptr can destroy it.
pnlMaquines::~pnlMaquines() = default;

FittedLabel* pnlMaquines::StateLabel() const { return statusLine->StateLabel(); }

FittedLabel* pnlMaquines::SerialLabel() const { return statusLine->SerialLabel(); }

// ApplyModelSet runs first so the later steps act on tiles that already carry the ids and looks of
// this machine's set.
void pnlMaquines::OnShowPanel() {
  statusLine->ShowConnectionState();
  ApplyModelSet();
  ResetModelButtons();
  SelectCurrentModel();
}

// A place with no model in the set is hidden. A place with a model gets that model's id, size and
// looks again, because the set depends on the machine now connected.
void pnlMaquines::ApplyModelSet() {
  const ModelSet set = modelSetFor(machineState.firmwareVersion, machineState.serial);
  for (std::size_t place = 0; place < kModelPlaces; ++place) {
    if (set[place]) ShowOption(static_cast<ModelPlace>(place), *set[place]);
    options[place]->Show(set[place].has_value());
  }
}

// An option takes the model's id and its three looks; the QZPETIT place has no locked look,
// so while locked it shows the plain locked face.
void pnlMaquines::ShowOption(ModelPlace place, const ModelOption& model) {
  QZOption* option = Option(place);
  const Theme& theme = mainWindow->theme;
  const std::string word = model.pictureWord;
  // For example, a model with pictureX 40 draws all of its pictures at (40, 10) within its tile.
  const wxPoint at(model.pictureX, kPictureY);
  option->SetId(model.id);
  option->SetTileSize(wxSize(model.width, kOptionHeight));
  option->SetSelectedLook(Picture(word + "_SELECCIONAT"), at, theme.colour(Colour::FaceDark));
  option->SetNormalLook(Picture(word + "_NOM"), at, theme.colour(Colour::Face));
  if (place != ModelPlace::BottomRight) option->SetDisabledLook(Picture(word + "_NOM"), at, theme.colour(Colour::Face));
}

// Only the bottom-right place can be locked, and it stays locked until isPetitUnlocked accepts the
// firmware version. Every other place is unlocked on each show.
void pnlMaquines::ResetModelButtons() {
  for (std::size_t place = 0; place < kModelPlaces; ++place) {
    const bool petit = static_cast<ModelPlace>(place) == ModelPlace::BottomRight;
    options[place]->SetLocked(petit && !isPetitUnlocked(machineState.firmwareVersion));
    // Redraws the tile so a change of lock shows at once.
    options[place]->Refresh();
  }
}

// Clears every selection and enables every tile first, so a model chosen on an earlier visit is
// not left lit. When presentModelPlace finds no place, nothing is selected.
void pnlMaquines::SelectCurrentModel() {
  for (QZOption* option : options) {
    option->SetSelected(false);
    option->Enable();
  }
  if (const std::optional<ModelPlace> present = presentModelPlace(machineState.serial, machineState.modelId)) {
    Option(*present)->SetSelected(true);
  }
}

void pnlMaquines::OnSave(wxCommandEvent& event) {
  const int modelId = event.GetId();
  // Ids outside 1 to 10 are dropped before anything is written.
  if (modelId < 1 || modelId > 10) return;
  // The template goes into editedDevices before the model is confirmed; only SaveModel sends it to
  // the machine.
  applyModelTemplate(machineState.editedDevices, modelId);
  // A model with a device screen goes there, with this screen as that screen's back target.
  if (const std::optional<ScreenId> noteScreen = deviceScreenOfModel(modelId)) {
    mainWindow->ShowPanel(*noteScreen, ScreenId::Maquines);
    return;
  }
  if (!ConfirmModel(modelId)) {
    // Shown again as it came: its back target kept, the present model selected again.
    mainWindow->ShowPanel(static_cast<int>(ScreenId::Maquines), mainWindow->previousScreen);
    return;
  }
  SaveModel();
}

// Builds the question from the two texts with confirmationName of the model between them.
bool pnlMaquines::ConfirmModel(int modelId) {
  const wxString text = GetText(kSection, "configMaquina1", "Se va a configurar la màquina como modelo") + " " +
                        wxString::FromUTF8(confirmationName(modelId)) + ".\n" +
                        GetText(kSection, "configMaquina2", "Esta seguro que quiere continuar ? ");
  return ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::CancelOk, title(), text,
                        GetText("pnlMessageBox", "guardar", "GUARDAR"))
      .accepted;
}

// A machine that did not take its new model is not left for the main menu as if it had:
// the failure is told and the choice is offered again.
void pnlMaquines::SaveModel() {
  // On success the main menu follows, with this screen as its back target.
  if (machineState.saveDeviceConfig()) {
    mainWindow->ShowPanel(ScreenId::Principal, ScreenId::Maquines);
    return;
  }
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, title(),
                 GetText(kSection, "configMaquina3", "La configuración de la máquina no se ha efectuado con éxito."),
                 GetText("pnlMessageBox", "volver", "VOLVER"));
  // Shows this screen again with the back target it already had, so OnShowPanel reselects the
  // machine's present model.
  mainWindow->ShowPanel(static_cast<int>(ScreenId::Maquines), mainWindow->previousScreen);
}

// Leaves for the main menu without saving.
void pnlMaquines::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Principal, ScreenId::Maquines); }
