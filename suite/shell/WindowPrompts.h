#pragma once

#include "suite/shell/Prompts.h"

class Plantilla;

/// The prompts of the main window: messages and the serial entry in `pnlMessageBox`, screens
/// by `Plantilla::ShowPanel`.
class WindowPrompts : public Prompts {
 public:
  explicit WindowPrompts(Plantilla* mainWindow) : mainWindow(mainWindow) {}

  void Tell(const wxString& title, const wxString& text, const wxString& button) override;
  std::optional<wxString> AskSerial(const wxString& title, const wxString& button) override;
  void ShowScreen(ScreenId target, ScreenId from) override;

 private:
  Plantilla* mainWindow;
};
