#pragma once

#include "suite/shell/ScreenId.h"
#include "suite/shell/ScreenPanel.h"

class FittedLabel;
class QZButton;

/// Stands for a screen whose own class is not part of this build yet: it says so and leads
/// back to the screen it was opened from, so the technician is never left on an empty screen.
class PlaceholderScreen : public ScreenPanel {
 public:
  PlaceholderScreen(Plantilla* mainWindow, ScreenId id);

 private:
  void OnBack(wxCommandEvent& event);

  ScreenId id;
  FittedLabel* lblNotice;
  QZButton* btnVolver;
};
