/*
 * Builds the borderless main window and switches its screens. The constructor centres the fixed
 * 800 x 600 frame, sets its icon only when the picture loads, then makes the header bar and every
 * screen. ShowPanel runs the target's OnShowPanel before showing it.
 */
#include "suite/shell/Plantilla.h"

#include "suite/resources/Pictures.h"
#include "suite/shell/ScreenPanel.h"
#include "suite/shell/pnlCapacalera.h"

Plantilla::Plantilla(const ScreenFactory& makeScreen)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(800, 600), wxBORDER_NONE) {
  Centre(wxBOTH);
  SetTitle("Orbanex");

  if (const wxBitmap icon = Picture("MyAPPIcon"); icon.IsOk()) {
    wxIcon frameIcon;
    frameIcon.CopyFromBitmap(icon);
    SetIcon(frameIcon);
  }

  header = new pnlCapacalera(this);
  // The screens are made in index order, so screens[i] is always the screen of ScreenId i.
  for (int i = 0; i < kScreenCount; ++i) screens[i] = makeScreen(this, static_cast<ScreenId>(i));
  SetBackgroundColour(theme.colour(Colour::Face));
}

void Plantilla::ShowPanel(int target, int from) {
  previousScreen = from;
  const bool keyboard = target == static_cast<int>(ScreenId::KeyBoard);
  for (int i = 0; i < kScreenCount; ++i) {
    if (i == target) {
      screens[i]->OnShowPanel();
      screens[i]->Show();
    } else if (!keyboard) {
      screens[i]->Hide();
    } else {
      screens[i]->Disable();
    }
  }
}
