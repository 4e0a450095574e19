#pragma once

#include <wx/frame.h>

#include "monitor/foundation/dialogs/WindowKit.h"

/// The floating access button: a small borderless window whose face is a picture. The right
/// button drags it; a left press starts a manual charge of a sale through the main window,
/// after the same role check as the main window's manual charge (nothing while the main
/// window is paused). The main window shows it and keeps it on top.
class frmBotonAcceso : public wxFrame {
 public:
  frmBotonAcceso();

  monitor::WindowControls& controls() { return controls_; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);

  monitor::WindowControls controls_;
  wxBitmap face_;
};
