#pragma once

#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/string.h>

class Plantilla;

/// Orbanex's application object: prepares the process, builds the main window, applies the
/// command line and shows the first screen.
class MyApp : public wxApp {
 public:
  /// `arguments` are those after the program's name, as the bytes the program was given.
  explicit MyApp(std::vector<std::string> arguments);

  /// The exit status of a start refused for its command line.
  static constexpr int kRefusedStart = 2;

  bool OnInit() override;
  /// The event loop; a start refused for its command line ends at once with kRefusedStart.
  int OnRun() override;
  int OnExit() override;

 private:
  /// Tells why the command line cannot be followed (the standard error stream and a message
  /// box), and gives the main window up.
  void RefuseStart(Plantilla* mainWindow, const wxString& problem);

  std::vector<std::string> arguments;
  std::optional<int> refusedStatus;
};
