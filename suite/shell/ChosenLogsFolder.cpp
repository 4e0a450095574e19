/*
 * Checks a folder chosen for logs, records it in the machine state, and asks before any day logs
 * in it are replaced. Unusable is returned before the folder is recorded, while Declined is
 * returned after it has been recorded.
 */
#include "suite/shell/ChosenLogsFolder.h"

#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

bool mayReplaceDayLogs(Plantilla* mainWindow) {
  const auto text = [](std::string_view key, std::string_view defaultText) {
    return GetText("pnlMessageBox", key, defaultText);
  };
  // Only a press of ACEPTAR counts as accepted; cancelling returns false.
  return ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::CancelOk,
                        text("guardaLogs0", "GUARDAR LOGS"),
                        text("guardaLogs1",
                             "Se van a eliminar los archivos con extensión .LOG. Quiere seguir con la operación?"),
                        text("aceptar", "ACEPTAR"))
      .accepted;
}

}  // namespace

ChosenLogsFolder PrepareChosenLogsFolder(Plantilla* mainWindow, const std::string& folder) {
  if (!prepareLogsFolder(folder)) return ChosenLogsFolder::Unusable;
  machineState.logsFolder = folder;
  // With no replaceable day logs the folder is ready without a question.
  if (replaceableDayLogs(folder).empty()) return ChosenLogsFolder::Ready;
  return mayReplaceDayLogs(mainWindow) ? ChosenLogsFolder::Ready : ChosenLogsFolder::Declined;
}
