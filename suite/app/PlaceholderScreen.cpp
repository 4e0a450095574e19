/*
 * Builds a screen with a notice and one back button, which the catalogue gives every screen id
 * that has no class of its own.
 */
#include "suite/app/PlaceholderScreen.h"

#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/Plantilla.h"

PlaceholderScreen::PlaceholderScreen(Plantilla* mainWindow, ScreenId id)
    : ScreenPanel(mainWindow), id(id) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  lblNotice = newLabel(this, theme, GetText("PlaceholderScreen", "noDisponible", "Esta pantalla aún no está disponible."),
                       wxRect(50, 180, 700, 40), wxALIGN_CENTRE_HORIZONTAL, Colour::Grey, FontSize::Larger,
                       FittedLabel::Overflow::Wrap);
  btnVolver = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(306, 400, 187, 50), FontSize::Largest,
                        GetText("common", "volver", "VOLVER"));
  btnVolver->Bind(wxEVT_BUTTON, &PlaceholderScreen::OnBack, this);
}

// A screen opened first from the command line has no screen before it: back leads to the start.
void PlaceholderScreen::OnBack(wxCommandEvent&) {
  const int self = static_cast<int>(id);
  // The main window records this screen's id as the one before when the screen is shown first, so
  // back goes to Inicial. A screen opened from Maquines returns to Maquines.
  const int target = mainWindow->previousScreen == self ? static_cast<int>(ScreenId::Inicial) : mainWindow->previousScreen;
  // Passing this screen's id as the source lets the target screen return here in turn.
  mainWindow->ShowPanel(target, self);
}
