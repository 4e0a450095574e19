#pragma once

#include <memory>
#include <vector>

#include "suite/screens/MachineDiscovery.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class QZButton;

/// Screen 22, the machine finder: each showing searches the local network with one
/// broadcast, lists up to six machines that answered with a CONECTAR button each, and
/// connects to the one chosen with the finder's ConnectSequence (port and seed built in).
class pnlBuscador : public ScreenPanel {
 public:
  explicit pnlBuscador(Plantilla* mainWindow);
  ~pnlBuscador() override;

  void OnShowPanel() override;
  /// The search; true when the request went out, whatever the number of answers.
  bool DiscoverMachines();

  const std::vector<DiscoveredMachine>& Machines() const { return machines; }
  /// The CONECTAR buttons of the rows shown, in row order.
  const std::vector<QZButton*>& ConnectButtons() const { return connectButtons; }
  QZButton* CancelButton() const { return btnCancelar; }
  /// The text shown when no machine answered; null while rows are shown.
  wxWindow* NotFoundText() const { return notFound; }

 private:
  void ClearRows();
  void AddRow(int row);

  void OnCancel(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnCancelar;
  std::vector<DiscoveredMachine> machines;
  std::vector<wxWindow*> rowWindows;
  std::vector<QZButton*> connectButtons;
  wxWindow* notFound = nullptr;
};
