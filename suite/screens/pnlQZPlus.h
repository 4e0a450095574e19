#pragma once

#include <array>
#include <memory>

#include "suite/screens/CableBoard.h"
#include "suite/screens/DenominationRules.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZShape;
class wxStaticLine;
class wxTextCtrl;

/// Screen 5, the note devices of the multi-device cabinets (MIRTA, KARN): the cabinet, four
/// slots that SCR, BNF or UBA devices fill from the left, each with its denominations, the
/// cables from the cabinet's two bus heads through the devices, and the currency code. The
/// screen edits the machine state's edited table and GUARDAR sends it to the machine.
class pnlQZPlus : public ScreenPanel {
 public:
  static constexpr int kSlots = 4;
  static constexpr int kDenominations = 4;

  explicit pnlQZPlus(Plantilla* mainWindow);
  ~pnlQZPlus() override;

  void OnShowPanel() override;

  FittedLabel* StateLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  wxTextCtrl* CurrencyField() const { return txtCurrency; }
  QZButton* AddButton(int deviceType) const;
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* SaveButton() const { return btnGuardar; }
  QZShape* MachinePicture() const { return imgMachine; }
  /// Slot 1 to 4.
  QZShape* DevicePicture(int slot) const { return slots[static_cast<std::size_t>(slot - 1)].picture; }
  /// Denomination box and field `which` (1 to 4) of slot 1 to 4.
  QZShape* DenominationBox(int slot, int which) const;
  wxTextCtrl* DenominationField(int slot, int which) const;
  /// Port box 0 (the cabinet's) to 4.
  QZShape* PortBox(int box) const { return ports[static_cast<std::size_t>(box)].box; }
  /// Connector 1 to 10.
  QZShape* Connector(int id) const;
  const CableBoard& Cables() const { return cables; }
  std::uint32_t ShownFactor() const { return factor.Value(); }

 private:
  struct PortBoxControls {
    QZShape* box;
    QZShape* upper;  // connector 2p + 1
    wxStaticLine* line;
    QZShape* lower;  // connector 2p + 2
  };
  struct SlotControls {
    QZShape* picture;
    std::array<QZShape*, kDenominations> boxes;
    std::array<wxTextCtrl*, kDenominations> fields;
  };

  void BuildPortBox(int box);
  void BuildSlot(int slot);
  QZButton* BuildTypeButton(int y, const char* picture);
  int FirmwareMajor() const;

  void DrawTable();
  void DrawSlot(int slot);
  void DrawTypeButtons();
  void ShowDenominations();
  void ClearSlotDenominations(int slot);
  void ShowConnectors();
  void AddDevice(int deviceType);

  void OnAddSCR(wxCommandEvent& event);
  void OnAddBNF(wxCommandEvent& event);
  void OnAddUBA(wxCommandEvent& event);
  void OnRemoveDevice(wxCommandEvent& event);
  void OnConnector(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  wxTextCtrl* txtCurrency;
  QZButton* btnSCR;
  QZButton* btnBNF;
  QZButton* btnUBA;
  QZButton* btnCancelar;
  QZButton* btnGuardar;
  QZShape* imgMachine;
  std::array<PortBoxControls, kSlots + 1> ports{};
  std::array<SlotControls, kSlots> slots{};
  CableBoard cables;
  NoteCurrencyFactor factor;
};
