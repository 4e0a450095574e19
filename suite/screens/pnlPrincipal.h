#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "suite/controls/Theme.h"
#include "suite/links/machine/FirmwareVersion.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZShape;

/// Screen 2, the main menu of a connected machine: the model choice, the note devices of
/// the model, the network settings, the day logs, the factory reset, the firmware and the
/// phone app; the status line shows the firmware version and the serial, which a click
/// changes, and a second bar announces newer firmware.
class pnlPrincipal : public ScreenPanel {
 public:
  explicit pnlPrincipal(Plantilla* mainWindow);
  ~pnlPrincipal() override;

  void OnShowPanel() override;
  /// Enables the note-device and serial buttons by the machine's model and serial.
  void UpdateButtons();

  FittedLabel* StateLabel() const;
  QZButton* SerialButton() const { return btnSerie; }
  QZButton* DisconnectButton() const { return btnDesconectar; }
  QZShape* UpdateBar() const { return shpActualitza; }
  QZButton* UpdateButton() const { return btnActualitza; }
  /// The newest firmware this connection's check found on the server, newer or not.
  const std::optional<FirmwareVersion>& LatestFirmware() const { return latestFirmware; }
  QZButton* NewConfigurationButton() const { return btnConfigMaquina; }
  QZButton* DeviceConfigButton() const { return btnConfigDispositiu; }
  QZButton* NetworkButton() const { return btnConfigRed; }
  QZButton* LogsButton() const { return btnLogs; }
  QZButton* FirmwareFileButton() const { return btnCargaFW; }
  QZButton* AppButton() const { return btnApp; }
  QZButton* ResetButton() const { return btnReset; }
  QZButton* DiagnosisButton() const { return btnDiagnosis; }

 private:
  /// The largest font in which every tile's label fits its box.
  FontSize TileFont(std::span<const wxString> labels) const;
  void ShowSerial();

  // Firmware: the check once per connection, the update bar, and the two installations.
  void CheckForNewerFirmware();
  void ShowUpdateBanner();
  void DownloadAndInstallFirmware(wxCommandEvent& event);
  void OnLoadFirmwareFile(wxCommandEvent& event);
  // True once the controller took the image; a failure has been told.
  bool InstallFirmware(const std::string& path, const wxString& title, const wxString& failureText);

  void OnAssignSerial(wxCommandEvent& event);
  void OnNewConfiguration(wxCommandEvent& event);
  void OnDeviceConfig(wxCommandEvent& event);
  void OnNetworkConfig(wxCommandEvent& event);
  void OnLogs(wxCommandEvent& event);
  void OnReset(wxCommandEvent& event);
  void OnConfigureApp(wxCommandEvent& event);
  void OnDiagnosis(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnSerie;
  QZButton* btnDesconectar;
  QZShape* shpActualitza;
  FittedLabel* txtActualitza;
  QZButton* btnActualitza;
  QZButton* btnConfigMaquina;
  QZButton* btnConfigDispositiu;
  QZButton* btnConfigRed;
  QZButton* btnLogs;
  QZButton* btnCargaFW;
  QZButton* btnApp;
  QZButton* btnReset;
  QZButton* btnDiagnosis;
  std::optional<FirmwareVersion> latestFirmware;
};
