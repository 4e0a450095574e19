#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "suite/controls/Theme.h"
#include "suite/screens/NetworkFormRules.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZOption;
class wxTextCtrl;

/// Screen 4, the controller's network settings: hostname, automatic (DHCP) or static address
/// with its netmask, gateway and DNS servers, and in a view of their own the ports and the
/// login seed. GUARDAR lights while a value differs from what the machine reported; a save
/// sends them all (command 83), and the controller restarts with them when the link closes.
class pnlNetwork : public ScreenPanel {
 public:
  /// The views of the screen.
  enum class View : std::uint8_t { Static = 0, Automatic = 1, Parameters = 2, None = 0xFF };

  explicit pnlNetwork(Plantilla* mainWindow);
  ~pnlNetwork() override;

  void OnShowPanel() override;
  /// Selects the automatic (1) or static (0) address and shows its view.
  void SetDhcpMode(View mode);
  /// Shows one view and hides the others.
  void ApplyView(View view);
  /// Lights GUARDAR while a value differs from the machine's.
  void UpdateSaveButton();

  View CurrentView() const { return viewMode; }
  /// The ten values as the screen holds them.
  NetworkForm CurrentForm() const;

  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  QZOption* AutomaticOption() const { return optAutomatic; }
  QZOption* StaticOption() const { return optStatic; }
  wxTextCtrl* HostnameField() const { return txtHostname; }
  wxTextCtrl* IpAddressField() const { return txtIpAddress; }
  wxTextCtrl* NetmaskField() const { return txtNetmask; }
  wxTextCtrl* GatewayField() const { return txtGateway; }
  wxTextCtrl* Dns1Field() const { return txtDns1; }
  wxTextCtrl* Dns2Field() const { return txtDns2; }
  wxTextCtrl* MasterPortField() const { return txtMaster; }
  wxTextCtrl* OfficePortField() const { return txtOffice; }
  wxTextCtrl* SeedField() const { return txtSeed; }
  QZButton* BackButton() const { return btnVolver; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* SaveButton() const { return btnGuardar; }
  QZButton* ParametersButton() const { return btnParametres; }

 private:
  wxTextCtrl* AddLabelledField(int labelX, const wxPoint& boxAt, const char* key, const char* text,
                               const wxString& initial, std::vector<wxWindow*>& view);
  QZOption* AddOption(int x, const char* key, const char* text, Colour selectedFace);
  void AddNote(const wxRect& box, int alignment, const char* key, const char* text, std::vector<wxWindow*>& view);
  void FillFromMachine();
  void FilterHostname();
  void ShowSaveMessage(const NetworkText& text);

  void OnDhcpOption(wxCommandEvent& event);
  void OnParameters(wxCommandEvent& event);
  void OnParametersBack(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  wxTextCtrl* txtHostname = nullptr;
  QZOption* optAutomatic = nullptr;
  QZOption* optStatic = nullptr;
  wxTextCtrl* txtIpAddress = nullptr;
  wxTextCtrl* txtNetmask = nullptr;
  wxTextCtrl* txtGateway = nullptr;
  wxTextCtrl* txtDns1 = nullptr;
  wxTextCtrl* txtDns2 = nullptr;
  wxTextCtrl* txtMaster = nullptr;
  wxTextCtrl* txtOffice = nullptr;
  wxTextCtrl* txtSeed = nullptr;
  QZButton* btnVolver = nullptr;
  QZButton* btnCancelar = nullptr;
  QZButton* btnGuardar = nullptr;
  QZButton* btnParametres = nullptr;

  // What each view shows beyond the status line; the address views share `addressBlock`.
  std::vector<wxWindow*> addressBlock;
  std::vector<wxWindow*> staticView;
  std::vector<wxWindow*> automaticView;
  std::vector<wxWindow*> parametersView;
  View viewMode = View::None;
};
