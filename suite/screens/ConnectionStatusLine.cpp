#include "suite/screens/ConnectionStatusLine.h"

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr std::size_t kLongestStatusText = 255;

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
}

QZButton* ConnectionStatusLine::AddDisconnectButton(ScreenId from) {
  QZButton* button = newButton(shape, mainWindow->theme, QZButton::Kind::Raised, kGreenButton,
                               wxRect(632, 5, 100, 30), FontSize::Small, GetText("common", "desconectar", "DESCONECTAR"));
  Plantilla* main = mainWindow;
  button->Bind(wxEVT_BUTTON, [main, from](wxCommandEvent&) { DisconnectToStartScreen(main, from); });
  return button;
}

FittedLabel* ConnectionStatusLine::AddSerialLabel() {
  // A box of no width: the label takes its text's natural size, growing rightwards only, so
  // it never covers the state label in the middle.
  serialLabel = newLabel(shape, mainWindow->theme, GetText("common", "numSerie", "Nº SERIE:"), wxRect(12, 12, 1, 16),
                         wxALIGN_LEFT, Colour::Face, FontSize::Small);
  return serialLabel;
}

void ConnectionStatusLine::ShowConnectionState() {
  if (!machineState.connected) {
    stateLabel->SetText(GetText("common", "sinConexion", "SIN CONEXIÓN"));
    return;
  }
  stateLabel->SetText(ConnectedText());
  if (serialLabel) serialLabel->SetText(SerialText());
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
