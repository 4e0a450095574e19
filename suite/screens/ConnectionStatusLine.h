#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>

#include "suite/controls/Theme.h"
#include "suite/shell/ScreenId.h"

class FittedLabel;
class Plantilla;
class QZButton;
class QZShape;
class wxWindow;

/// The bar under the header that most screens carry: a raised plate with the connection
/// state in its middle; the machine screens add a DESCONECTAR button on it, and the serial
/// at its left.
class ConnectionStatusLine {
 public:
  /// Builds the plate at (31, 15), 738 x 40, filled with `colour`, and its state label
  /// reading "SIN CONEXIÓN".
  ConnectionStatusLine(wxWindow* screen, Plantilla* mainWindow, Colour colour);

  /// Adds the DESCONECTAR button at (632, 5) of the plate: it ends the connection and shows
  /// the start screen, recording `from` as the screen it came from.
  QZButton* AddDisconnectButton(ScreenId from);
  /// Adds the serial label at (12, 12) of the plate, reading "Nº SERIE:" until a machine is
  /// shown connected. It keeps left of the state text, a longer serial cut with an ellipsis.
  FittedLabel* AddSerialLabel();
  /// "CONECTADO [v.x.y.z]" while a machine is connected, else "SIN CONEXIÓN"; the serial
  /// label, where there is one, shows the connected machine's serial and keeps its text
  /// while none is connected. From then on the bar follows the link while its screen is
  /// shown: a connection lost (or made) meanwhile shows the state anew.
  void ShowConnectionState();
  /// What shows the state anew when the link changes under a shown screen; ShowConnectionState
  /// unless set.
  void FollowLinkWith(std::function<void()> show) { showAnew = std::move(show); }

  QZShape* Shape() const { return shape; }
  FittedLabel* StateLabel() const { return stateLabel; }
  FittedLabel* SerialLabel() const { return serialLabel; }

 private:
  void FitSerialLabel();
  void FollowLink();

  Plantilla* mainWindow;
  QZShape* shape;
  FittedLabel* stateLabel;
  FittedLabel* serialLabel = nullptr;
  std::optional<bool> shownConnected;  // the link as the bar last showed it
  std::function<void()> showAnew;
};

/// "CONECTADO [v.2.109.3]": the connected state and the controller's firmware version.
wxString ConnectedText();

/// "Nº SERIE M0A1B2C3": the serial word and the machine's serial.
wxString SerialText();

/// The DESCONECTAR click of the machine screens: ends the connection as every disconnect
/// does (restart notice when due) and shows the start screen, whatever the outcome.
void DisconnectToStartScreen(Plantilla* mainWindow, ScreenId from);
