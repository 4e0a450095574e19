#pragma once

#include <wx/panel.h>

class Plantilla;

/// The base of every screen: a panel of the main window with a hook that runs just before
/// the screen is shown, where a screen reloads what it shows.
class ScreenPanel : public wxPanel {
 public:
  /// A screen at (0, 80), 800 x 520 under the header bar; `withBorder` keeps the toolkit's
  /// default border.
  ScreenPanel(Plantilla* mainWindow, bool withBorder = false);
  /// A screen of another place and size (the keyboard screen).
  ScreenPanel(Plantilla* mainWindow, const wxPoint& position, const wxSize& size);

  virtual void OnShowPanel() {}

 protected:
  Plantilla* mainWindow;
};
