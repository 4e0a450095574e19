/*
 * Shows each notice in an OK-only message box over the main window, its button text taken from the
 * display texts.
 */
#include "suite/devlogs/MessageBoxNotifier.h"

#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/pnlMessageBox.h"

void MessageBoxNotifier::ShowNotice(const wxString& title, const wxString& text) {
  ShowMessageBox(mainWindow_, MessageBoxMode::Message, MessageBoxButtons::OkOnly, title, text,
                 GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
}
