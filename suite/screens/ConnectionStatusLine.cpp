#include "suite/screens/ConnectionStatusLine.h"

#include "platform/Cp1252.h"
#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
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

ConnectionStatusLine::ConnectionStatusLine(wxWindow* screen, Plantilla* mainWindow, int colour)
    : mainWindow(mainWindow), colour(colour) {
  shape = new QZShape(screen, wxPoint(31, 15), wxSize(738, 40), 0);
  shape->SetForegroundColour(mainWindow->palette[colour]);
  stateLabel = new FittedLabel(shape, GetText("common", "sinConexion", "SIN CONEXIÓN"), wxRect(269, 8, 200, 30),
                               wxALIGN_CENTRE_HORIZONTAL, mainWindow->palette[colour], mainWindow->palette[0],
                               mainWindow->fonts[4]);
}

QZButton* ConnectionStatusLine::AddDisconnectButton(ScreenId from) {
  auto* button = new QZButton(shape, wxPoint(632, 5), wxSize(100, 30), 0);
  button->SetBackgroundColour(mainWindow->palette[colour]);
  button->SetColours(mainWindow->palette[1], mainWindow->palette[5]);
  button->SetForegroundColour(mainWindow->palette[0]);
  button->SetFont(mainWindow->fonts[0]);
  button->SetLabel(GetText("common", "desconectar", "DESCONECTAR"), wxRect(0, 0, 100, 30));
  Plantilla* main = mainWindow;
  button->Bind(wxEVT_BUTTON, [main, from](wxCommandEvent&) { DisconnectToStartScreen(main, from); });
  return button;
}

void ConnectionStatusLine::ShowConnectionState() {
  stateLabel->SetText(machineState.connected ? ConnectedText() : GetText("common", "sinConexion", "SIN CONEXIÓN"));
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
