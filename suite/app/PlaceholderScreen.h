#pragma once

#include "suite/shell/ScreenPanel.h"

/// Stands for a screen whose own class is not part of this build yet.
class PlaceholderScreen : public ScreenPanel {
 public:
  PlaceholderScreen(Plantilla* mainWindow, bool withBorder) : ScreenPanel(mainWindow, withBorder) {}
};
