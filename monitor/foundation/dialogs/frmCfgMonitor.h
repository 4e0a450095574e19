#pragma once

#include <array>
#include <filesystem>

#include "monitor/foundation/dialogs/SettingsEditorRules.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

/// The settings editor: the machine's address with a connection test, the working mode, the
/// refresh period, the behaviour flags, the grid's columns, the order server and its port, the
/// connector and its path, on a working copy of the program's settings; it opens the barcode
/// editor, the user administration, the access register and the on-screen keyboard. A save
/// writes the copy to the settings file and makes it the program's settings.
class frmCfgMonitor : public monitor::TessivaneDialog {
 public:
  /// Edits a copy of the program's settings, saved to `settingsFile`.
  frmCfgMonitor(wxWindow* owner, std::filesystem::path settingsFile);

  /// A window the cashier works in: what waits to be settled goes on beneath it.
  bool waitsForAnAnswer() const override { return false; }

  /// The test seam ends the window without the question about unsaved changes.
  ZezurEvIveza* cancelButton() const override { return nullptr; }
  wxTextCtrl* field(int index) const { return tbCfg_[static_cast<std::size_t>(index)]; }

 private:
  ZezurEvIveza* addToggle(const char* name, int index, const char* caption, const monitor::TwipRect& place);
  void showFields();
  void focus(monitor::CfgMonitorEditor::Field field);
  void chooseConnector();
  void editBarcode();
  void showAccesses();
  void save();
  void onClose() override;
  void OnKey(wxKeyEvent& event);

  monitor::CfgMonitorEditor editor_;
  std::filesystem::path settingsFile_;
  std::array<wxTextCtrl*, 4> tbCfg_;
};

namespace monitor {

/// The settings window as the main window opens it: modally, on the main window's settings file
/// (the program's when no main window is installed).
void configurarMonitor(wxWindow* owner);

}  // namespace monitor
