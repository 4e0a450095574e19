#pragma once

#include <array>
#include <memory>

#include "suite/screens/ModelChoice.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZOption;

/// Screen 3, the model choice: a grid of model options, the set the connected controller and
/// serial allow, with the machine's present model selected. A click writes the model's
/// template into the edited device table; the models with note devices go on to their note
/// screen, the others are confirmed and saved to the machine at once.
class pnlMaquines : public ScreenPanel {
 public:
  explicit pnlMaquines(Plantilla* mainWindow);
  ~pnlMaquines() override;

  void OnShowPanel() override;

  QZOption* Option(ModelPlace place) const { return options[static_cast<std::size_t>(place)]; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* DisconnectButton() const { return btnDesconectar; }
  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const;

 private:
  void ApplyModelSet();
  void ResetModelButtons();
  void SelectCurrentModel();
  void ShowOption(ModelPlace place, const ModelOption& model);
  /// Asks before a model without note devices is saved; true when the technician accepts.
  bool ConfirmModel(int modelId);
  void SaveModel();

  void OnSave(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  std::array<QZOption*, kModelPlaces> options{};
  QZButton* btnCancelar;
};
