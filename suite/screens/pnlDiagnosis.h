#pragma once

#include <array>
#include <memory>
#include <vector>

#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;

/// Screen 21, the machine's error history: the first five entries of the controller's
/// history, read at every show, and VER DETALLE, which fetches the day logs into a folder
/// and opens the logs menu.
class pnlDiagnosis : public ScreenPanel {
 public:
  /// The cells of one shown entry: date, time, device, error code, description.
  using Row = std::array<FittedLabel*, 5>;

  explicit pnlDiagnosis(Plantilla* mainWindow);
  ~pnlDiagnosis() override;

  void OnShowPanel() override;

  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* DetailButton() const { return btnLogs; }
  const std::vector<Row>& Rows() const { return rows; }

 private:
  /// How the day-log fetch of VER DETALLE stands before the download.
  enum class Preparation { Ready, Stopped, Failed, NothingToFetch };

  void RemoveRows();
  void ShowHistory();
  Preparation PrepareDayLogs();
  bool ChooseLogsFolder();
  bool ReadDayList();

  void OnBack(wxCommandEvent& event);
  void OnLogs(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  QZButton* btnCancelar;
  QZButton* btnLogs;
  std::vector<Row> rows;
};
