#include "suite/screens/ConnectionStatusLine.h"

#include <algorithm>

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr std::size_t kLongestStatusText = 255;
// The serial label's place on the plate, and the room it leaves before the state text.
const wxRect kSerialBox(12, 12, 1, 16);
constexpr int kSerialGap = 8;

wxString cut(wxString text) {
  if (text.length() > kLongestStatusText) text.Truncate(kLongestStatusText);
  return text;
}

}  // namespace

ConnectionStatusLine::ConnectionStatusLine(wxWindow* screen, Plantilla* mainWindow, Colour colour)
    : mainWindow(mainWindow) {
  const Theme& theme = mainWindow->theme;
  shape = newPlate(screen, theme, QZShape::Kind::Raised, wxRect(31, 15, 738, 40), colour);
  stateLabel = newLabel(shape, theme, GetText("common", "sinConexion", "SIN CONEXIÓN"), wxRect(269, 8, 200, 30),
                        wxALIGN_CENTRE_HORIZONTAL, Colour::Face, FontSize::Largest);
  shape->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { FollowLink(); });
}

QZButton* ConnectionStatusLine::AddDisconnectButton(ScreenId from) {
  QZButton* button = newButton(shape, mainWindow->theme, QZButton::Kind::Raised, kGreenButton,
                               wxRect(632, 5, 100, 30), FontSize::Small, GetText("common", "desconectar", "DESCONECTAR"));
  Plantilla* main = mainWindow;
  button->Bind(wxEVT_BUTTON, [main, from](wxCommandEvent&) { DisconnectToStartScreen(main, from); });
  return button;
}

FittedLabel* ConnectionStatusLine::AddSerialLabel() {
  serialLabel = newLabel(shape, mainWindow->theme, GetText("common", "numSerie", "Nº SERIE:"), kSerialBox,
                         wxALIGN_LEFT, Colour::Face, FontSize::Small, FittedLabel::Overflow::Ellipsize);
  FitSerialLabel();
  return serialLabel;
}

void ConnectionStatusLine::ShowConnectionState() {
  const bool connected = machineState.connected;
  shownConnected = connected;
  if (!connected) {
    stateLabel->SetText(GetText("common", "sinConexion", "SIN CONEXIÓN"));
  } else {
    stateLabel->SetText(ConnectedText());
    if (serialLabel) serialLabel->SetText(SerialText());
  }
  FitSerialLabel();
}

// The state text grows about its centre when it is wider than its box, so the serial's room
// is measured from where the state text begins.
void ConnectionStatusLine::FitSerialLabel() {
  if (!serialLabel) return;
  const int room = stateLabel->GetPosition().x - kSerialGap - kSerialBox.x;
  serialLabel->SetBox(wxRect(kSerialBox.GetPosition(), wxSize(std::max(room, 1), kSerialBox.height)));
}

// The link may end while a screen stays (the controller restarts, a command finds it
// closed); the bar of the shown screen then says so at the next idle moment.
void ConnectionStatusLine::FollowLink() {
  if (!shownConnected || *shownConnected == machineState.connected || !shape->IsShownOnScreen()) return;
  if (showAnew) {
    showAnew();
  } else {
    ShowConnectionState();
  }
}

wxString ConnectedText() {
  return cut(GetText("common", "conectado", "CONECTADO") + " [v." +
             platform::fromCp1252(machineState.firmwareVersion.text) + "]");
}

wxString SerialText() {
  return cut(GetText("common", "numSerie", "Nº SERIE") + " " + platform::fromCp1252(machineState.serial));
}

void DisconnectToStartScreen(Plantilla* mainWindow, ScreenId from) {
  DisconnectMachine(mainWindow);
  mainWindow->ShowPanel(ScreenId::Inicial, from);
}
