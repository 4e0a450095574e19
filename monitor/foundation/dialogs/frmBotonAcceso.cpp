/*
 * Builds the floating access button as a borderless tool frame of a fixed twip size, on the header
 * colour with one picture centred in it. Its position is computed once, from the first display's
 * width and the main window's header height. A left press hands the access-button action to the
 * installed main-window service after the press's own handling ends. Without that service
 * installed, the press does nothing.
 */
#include "monitor/foundation/dialogs/frmBotonAcceso.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/dialogs/AccessButtonRules.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"

namespace {

constexpr monitor::TwipSize kSize{750, 780};
constexpr int kHeaderHeight = 855;  // the main window's header, whose height the button is centred in

monitor::WindowConventions conventions() {
  return {"frmBotonAcceso", monitor::WindowConventions::Translation::Never, false, {}, true};
}

}  // namespace

frmBotonAcceso::frmBotonAcceso()
    : wxFrame(nullptr, wxID_ANY, "Tessivane", wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW),
      controls_(*this, conventions()),
      face_(monitor::tessivanePicture("TQACCESO")) {
  SetBackgroundColour(look::header());
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetClientSize(monitor::pixelsOf(kSize));
  const monitor::TwipSize screen = monitor::twipsOf(wxDisplay(0u).GetGeometry().GetSize());
  const monitor::TwipSize own = monitor::twipsOf(GetSize());
  // The size is set before `own` is read, so the placement uses the final outer size. Across: for
  // a screen 28800 twips wide and a width of 750, x = 28800 − 3750 = 25050. Down: with a height of
  // 780, y = (855 − 780) / 2 = 37 twips, integer division.
  Move(monitor::pixelsAcross(screen.width - 5 * own.width), monitor::pixelsDown((kHeaderHeight - own.height) / 2));
  controls_.dragBy(*this);
  Bind(wxEVT_PAINT, &frmBotonAcceso::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &frmBotonAcceso::OnLeftDown, this);
}

void frmBotonAcceso::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  const wxSize size = GetClientSize();
  if (face_.IsOk()) dc.DrawBitmap(face_, (size.x - face_.GetWidth()) / 2, (size.y - face_.GetHeight()) / 2, true);
}

// The charge starts on the press, after the press's own handling is over, so a login it asks
// for opens its own modal loop with the mouse free.
void frmBotonAcceso::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  // Skip above lets other handlers of this press still run. A press made while the right button is
  // held starts nothing.
  if (event.RightIsDown()) return;
  CallAfter([] {
    if (MainWindowServices* mainWindow = installedService<MainWindowServices>()) {
      monitor::guarded([mainWindow] { monitor::pressAccessButton(*mainWindow, GlobalVars::seguretat()); });
    }
  });
}
