#pragma once

#include <memory>
#include <string_view>

#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class QZButton;

/// Screen 0, the start screen: offline log analysis, the connect screen, the download of the
/// newest controller firmware and, in box mode, the add-on kit. Until a first connection has
/// been saved it asks, once per run, for the legal notice to be accepted; declining it ends
/// the program.
class pnlInicial : public ScreenPanel {
 public:
  explicit pnlInicial(Plantilla* mainWindow);
  ~pnlInicial() override;

  void OnShowPanel() override;

  QZButton* LogsButton() const { return btnLogs; }
  QZButton* FirmwaresButton() const { return btnFirmwares; }
  QZButton* ConnectButton() const { return btnConnectar; }
  QZButton* KitButton() const { return btnQZTactil; }

 private:
  bool LegalNoticeDue() const;
  void ShowLegalNotice();
  void ArrangeForBoxMode();

  void OnLoadLogs(wxCommandEvent& event);
  void DownloadFirmware(wxCommandEvent& event);
  void ShowDownloadMessage(std::string_view key, std::string_view text);
  void OnConnect(wxCommandEvent& event);
  void OnKitSetup(wxCommandEvent& event);

  bool legalShown = false;
  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnLogs;
  QZButton* btnFirmwares;
  QZButton* btnConnectar;
  QZButton* btnQZTactil;
};
