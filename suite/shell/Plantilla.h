#pragma once

#include <array>
#include <filesystem>
#include <functional>

#include <wx/frame.h>

#include "suite/controls/Theme.h"
#include "suite/shell/ScreenId.h"
#include "suite/shell/StartupOptions.h"

class ScreenPanel;
class pnlCapacalera;
class Plantilla;

/// Makes the screen of one index; the program's screen catalogue is one.
using ScreenFactory = std::function<ScreenPanel*(Plantilla*, ScreenId)>;

/// Orbanex's borderless 800 x 600 main window: the header bar over one visible screen of 23,
/// the palette and fonts every screen draws with, and the start-up options.
class Plantilla : public wxFrame {
 public:
  /// Builds the window with its header bar and every screen, made by `makeScreen` in index order.
  explicit Plantilla(const ScreenFactory& makeScreen);

  /// Shows screen `target` (its OnShowPanel runs first) and hides the others, or, for the
  /// keyboard screen, leaves them in view but disabled; remembers `from` for back buttons.
  void ShowPanel(int target, int from);
  void ShowPanel(ScreenId target, ScreenId from) { ShowPanel(static_cast<int>(target), static_cast<int>(from)); }

  ScreenPanel* screen(ScreenId id) const { return screens[static_cast<int>(id)]; }

  std::array<ScreenPanel*, kScreenCount> screens{};
  Theme theme;
  std::filesystem::path analysisPath;  // the bytes the command line gave
  bool analysisPathIsFolder = false;
  bool staffMode = false;
  wxString supportAddress;
  StartupOptions::Mailbox supportMailbox = StartupOptions::Mailbox::Support;  // the setting that names it
  bool boxMode = false;
  pnlCapacalera* header = nullptr;
  int previousScreen = 0;
};
