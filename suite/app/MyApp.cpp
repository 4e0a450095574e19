#include "suite/app/MyApp.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <wx/image.h>

#include "suite/app/ScreenCatalogue.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Resources.h"
#include "suite/shell/StartupOptions.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

// A fresh installation gets the default language file, which the user may then edit.
void installLanguageFile() {
  const std::filesystem::path file = appDir() / kLanguageFile;
  if (std::filesystem::exists(file)) return;
  const std::string_view contents = resourceBytes(kLanguageFile);
  std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// The log screens change the current directory as they split day logs, so a path given
// relative to where Orbanex was started is made whole at once.
std::filesystem::path absoluteAnalysisPath(const std::filesystem::path& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  return error ? path : whole;
}

}  // namespace

MyApp::MyApp(std::vector<std::string> arguments) : arguments(std::move(arguments)) {}

bool MyApp::OnInit() {
  wxInitAllImageHandlers();
  installLanguageFile();

  auto* mainWindow = new Plantilla(createScreen);
  const StartupOptions options = parseCommandLine(arguments);
  mainWindow->staffMode = options.staffMode;
  mainWindow->supportAddress = mailboxAddress(options.mailbox);
  mainWindow->supportMailbox = options.mailbox;
  mainWindow->boxMode = options.boxMode;
  mainWindow->analysisPath = absoluteAnalysisPath(options.analysisPath);
  mainWindow->analysisPathIsFolder = options.analysisPathIsFolder;
  if (const std::optional<wxString> problem = analysisPathProblem(options.firstScreen, mainWindow->analysisPath)) {
    RefuseStart(mainWindow, *problem);
    return true;
  }

  mainWindow->ShowPanel(options.firstScreen, options.firstScreen);
  mainWindow->Show();
  return true;
}

int MyApp::OnRun() { return refusedStatus ? *refusedStatus : wxApp::OnRun(); }

// Nothing could be shown for the path, so the program ends once the technician has read why;
// whoever started it learns of it by the status, and a terminal by the same text.
void MyApp::RefuseStart(Plantilla* mainWindow, const wxString& problem) {
  std::fprintf(stderr, "orbanex: %s\n", static_cast<const char*>(problem.utf8_str()));
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, "ORBANEX", problem,
                 GetText("common", "cerrar", "CERRAR"));
  mainWindow->Destroy();
  refusedStatus = kRefusedStart;
}

// The link's receive thread is joined here, while the machine state it writes to still exists.
int MyApp::OnExit() {
  controllerLink.reset();
  return 0;
}
