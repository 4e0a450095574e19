#pragma once

#include <memory>

class ConnectionStatusLine;
class FittedLabel;
class Plantilla;
class QZButton;
class QZShape;
class wxWindow;

/// The status bar of the log screens: the connection state, the machine's serial at its left
/// and DESCONECTAR at its right, which ends the connection and shows the start screen as the
/// logs menu does. Screens whose day logs may come from a folder alone turn it orange and
/// keep only the state while no machine is connected.
class LogsStatusLine {
 public:
  /// How the bar looks while no machine is connected.
  enum class Offline {
    KeepAsItWas,   // green, the serial and DESCONECTAR as they were
    OrangeStateOnly,  // orange, the serial and DESCONECTAR hidden
  };

  LogsStatusLine(wxWindow* screen, Plantilla* mainWindow, Offline offline);
  ~LogsStatusLine();

  /// Shows the state of the connection: "CONECTADO [v.x]" and the serial while connected.
  void Show();

  QZShape* Shape() const;
  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const { return serialLabel; }
  QZButton* DisconnectButton() const { return disconnectButton; }

 private:
  void Recolour(bool connected);

  Plantilla* mainWindow;
  Offline offline;
  std::unique_ptr<ConnectionStatusLine> line;
  FittedLabel* serialLabel;
  QZButton* disconnectButton;
};
