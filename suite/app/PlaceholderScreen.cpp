#include "suite/app/PlaceholderScreen.h"

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/Plantilla.h"

PlaceholderScreen::PlaceholderScreen(Plantilla* mainWindow, ScreenId id, bool withBorder)
    : ScreenPanel(mainWindow, withBorder), id(id) {
  SetBackgroundColour(mainWindow->palette[0]);
  lblNotice = new FittedLabel(this, GetText("PlaceholderScreen", "noDisponible", "Esta pantalla aún no está disponible."),
                              wxRect(50, 180, 700, 40), wxALIGN_CENTRE_HORIZONTAL, mainWindow->palette[0],
                              mainWindow->palette[3], mainWindow->fonts[3], FittedLabel::Overflow::Wrap);
  btnVolver = new QZButton(this, wxPoint(306, 400), wxSize(187, 50), 1);
  btnVolver->SetColours(mainWindow->palette[3], mainWindow->palette[7]);
  btnVolver->SetForegroundColour(mainWindow->palette[0]);
  btnVolver->SetFont(mainWindow->fonts[4]);
  btnVolver->SetLabel(GetText("common", "volver", "VOLVER"), wxRect(0, 0, 187, 50));
  btnVolver->Bind(wxEVT_BUTTON, &PlaceholderScreen::OnBack, this);
}

// A screen opened first from the command line has no screen before it: back leads to the start.
void PlaceholderScreen::OnBack(wxCommandEvent&) {
  const int self = static_cast<int>(id);
  const int target = mainWindow->previousScreen == self ? static_cast<int>(ScreenId::Inicial) : mainWindow->previousScreen;
  mainWindow->ShowPanel(target, self);
}
