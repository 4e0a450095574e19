/*
 * Wraps a green ConnectionStatusLine, adds the serial label and the disconnect button to it, and
 * re-runs Show whenever the line's link fires; in OrangeStateOnly mode each Show also recolours
 * the plate and hides both controls while disconnected.
 */
#include "suite/devlogs/LogsStatusLine.h"

#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/Plantilla.h"

LogsStatusLine::LogsStatusLine(wxWindow* screen, Plantilla* mainWindow, Offline offline)
    : mainWindow(mainWindow), offline(offline) {
  line = std::make_unique<ConnectionStatusLine>(screen, mainWindow, Colour::Green);
  serialLabel = line->AddSerialLabel();
  disconnectButton = line->AddDisconnectButton(ScreenId::Logs);
  line->FollowLinkWith([this] { Show(); });
}

LogsStatusLine::~LogsStatusLine() = default;

QZShape* LogsStatusLine::Shape() const { return line->Shape(); }

FittedLabel* LogsStatusLine::StateLabel() const { return line->StateLabel(); }

void LogsStatusLine::Show() {
  const bool connected = machineState.connected;
  line->ShowConnectionState();
  // KeepAsItWas stops after the state text, leaving the plate and both controls as they were.
  if (offline == Offline::KeepAsItWas) return;
  Recolour(connected);
  serialLabel->Show(connected);
  disconnectButton->Show(connected);
}

// The plate's fill and the state label's background; the serial and DESCONECTAR show only on
// green.
void LogsStatusLine::Recolour(bool connected) {
  const wxColour& fill = mainWindow->theme.colour(connected ? Colour::Green : Colour::Orange);
  QZShape* plate = line->Shape();
  plate->SetForegroundColour(fill);
  line->StateLabel()->SetBackgroundColour(fill);
  // The plate is repainted so its new fill shows at once.
  plate->Refresh();
}
