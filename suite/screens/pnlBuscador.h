#pragma once

#include <memory>
#include <vector>

#include "suite/screens/MachineDiscovery.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class QZButton;

/// Screen 22, the machine finder: each showing searches the local network with one
/// broadcast, lists up to six machines that answered with a CONECTAR button each, and
/// connects to the one chosen with a sequence of its own (port and seed built in).
class pnlBuscador : public ScreenPanel {
 public:
  explicit pnlBuscador(Plantilla* mainWindow);
  ~pnlBuscador() override;

  void OnShowPanel() override;
  /// The search; true when the request went out, whatever the number of answers.
  bool DiscoverMachines();
  /// Keeps the found machine's address, with the built-in port and seed, for the connect screen.
  void SaveCredentials(std::string address);

  const std::vector<DiscoveredMachine>& Machines() const { return machines; }
  /// The CONECTAR buttons of the rows shown, in row order.
  const std::vector<QZButton*>& ConnectButtons() const { return connectButtons; }
  QZButton* CancelButton() const { return btnCancelar; }
  /// The text shown when no machine answered; null while rows are shown.
  wxWindow* NotFoundText() const { return notFound; }

 private:
  void ClearRows();
  void AddRow(int row);
  bool ProvisionMachine();

  void OnCancel(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnCancelar;
  std::vector<DiscoveredMachine> machines;
  std::vector<wxWindow*> rowWindows;
  std::vector<QZButton*> connectButtons;
  wxWindow* notFound = nullptr;
};
