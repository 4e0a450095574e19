#pragma once

#include "suite/controls/Theme.h"
#include "suite/shell/ScreenPanel.h"

/// Screen 10, the keyboard screen: a panel over the lower part of the screens holding a
/// fixed layout of letter keys whose clicks do nothing. No operation of the program shows
/// it; the header bar's keyboard button starts the system's on-screen keyboard instead.
class pnlKeyBoard : public ScreenPanel {
 public:
  explicit pnlKeyBoard(Plantilla* mainWindow);

 private:
  void AddKey(const wxPoint& position, const wxString& letter, FontSize font, bool bound);
  void OnPaint(wxPaintEvent& event);
  void OnKey(wxCommandEvent& event);
};
