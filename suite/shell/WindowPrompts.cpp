/*
 * Carries out Prompts on the main window: messages and the serial entry as pnlMessageBox dialogs,
 * and screen changes through Plantilla::ShowPanel.
 */
#include "suite/shell/WindowPrompts.h"

#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

void WindowPrompts::Tell(const wxString& title, const wxString& text, const wxString& button) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, title, text, button);
}

std::optional<wxString> WindowPrompts::AskSerial(const wxString& title, const wxString& button) {
  const MessageBoxResult entry =
      ShowMessageBox(mainWindow, MessageBoxMode::SerialField, MessageBoxButtons::CancelOk, title, wxString(), button);
  // Cancelling gives nothing; an accepted entry returns the text typed into the serial field, even
  // if it is empty.
  if (!entry.accepted) return std::nullopt;
  return entry.resultText;
}

void WindowPrompts::ShowScreen(ScreenId target, ScreenId from) { mainWindow->ShowPanel(target, from); }
