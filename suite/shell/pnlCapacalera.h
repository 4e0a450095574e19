#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class FittedLabel;
class Plantilla;
class QZButton;
class wxStaticLine;

/// The 800 x 80 header bar across the top of the borderless main window, in place of a
/// window caption: the logo and the program's version, a drag on the bar moves the window,
/// and four picture buttons open the on-screen keyboard and the manuals, minimise, and close
/// (ending a connection first).
class pnlCapacalera : public wxPanel {
 public:
  explicit pnlCapacalera(Plantilla* mainWindow);

  QZButton* CloseButton() const { return closeButton; }
  QZButton* MinimiseButton() const { return minimiseButton; }
  QZButton* ManualButton() const { return manualButton; }
  QZButton* KeyboardButton() const { return keyboardButton; }
  FittedLabel* VersionLabel() const { return versionLabel; }
  bool IsDragging() const { return dragging; }

 private:
  QZButton* AddButton(const wxPoint& position, const char* picture, const wxPoint& pictureAt,
                      void (pnlCapacalera::*onClick)(wxCommandEvent&));

  void OnPaint(wxPaintEvent& event);
  void OnClose(wxCommandEvent& event);
  void OnMinimise(wxCommandEvent& event);
  void OnManual(wxCommandEvent& event);
  void OnKeyboard(wxCommandEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  Plantilla* mainWindow;
  wxBitmap logo;
  QZButton* closeButton = nullptr;
  QZButton* minimiseButton = nullptr;
  QZButton* manualButton = nullptr;
  QZButton* keyboardButton = nullptr;
  wxStaticLine* bottomLine = nullptr;
  FittedLabel* versionLabel = nullptr;
  bool dragging = false;
  wxPoint dragOffset;
};
