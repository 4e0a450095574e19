/*
 * Builds a keyboard panel 800 x 275 placed at y 325, fills it with 45-pixel square raised buttons
 * taken in order from a fixed table, and paints a rounded frame behind them. Each table entry's
 * flag decides whether its button is bound to OnKey, which does nothing. Painting goes through a
 * buffered paint context, so the constructor sets the paint-only background style before anything
 * is drawn.
 */
#include "suite/shell/pnlKeyBoard.h"

#include <wx/dcbuffer.h>

#include "suite/controls/OwnerDrawn.h"
#include "suite/controls/StyledControls.h"
#include "suite/shell/Plantilla.h"

namespace {

// One key of the table: its top-left corner in the panel, the text it shows, its font size and
// whether its click is bound to OnKey.
struct Key {
  wxPoint position;
  const char* letter;
  FontSize font;
  bool bound;
};

constexpr int kKeySize = 45;

const Key kKeys[] = {
    {{20, 20}, "Q", FontSize::Largest, true},   {{68, 20}, "W", FontSize::Larger, true},
    {{116, 20}, "E", FontSize::Larger, true},   {{184, 20}, "E", FontSize::Larger, true},
    {{252, 20}, "E", FontSize::Larger, true},   {{320, 20}, "E", FontSize::Larger, true},
    {{388, 20}, "E", FontSize::Larger, true},   {{456, 20}, "E", FontSize::Larger, true},
    {{524, 20}, "E", FontSize::Larger, true},   {{592, 20}, "E", FontSize::Larger, true},
    {{20, 68}, "Q", FontSize::Largest, false},  {{20, 116}, "Q", FontSize::Largest, false},
    {{20, 164}, "Q", FontSize::Largest, false}, {{20, 212}, "Q", FontSize::Largest, false},
};

}  // namespace

pnlKeyBoard::pnlKeyBoard(Plantilla* mainWindow) : ScreenPanel(mainWindow, wxPoint(0, 325), wxSize(800, 275)) {
  // wxAutoBufferedPaintDC in OnPaint expects this style, and it leaves all erasing to that
  // handler.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(mainWindow->theme.colour(Colour::Face));
  Bind(wxEVT_PAINT, &pnlKeyBoard::OnPaint, this);
  for (const Key& key : kKeys) AddKey(key.position, key.letter, key.font, key.bound);
}

void pnlKeyBoard::AddKey(const wxPoint& position, const wxString& letter, FontSize font, bool bound) {
  QZButton* key = newButton(this, mainWindow->theme, QZButton::Kind::Raised, kTileButton,
                            wxRect(position, wxSize(kKeySize, kKeySize)), font, letter);
  // An unbound key still shows and presses, but no click handler of this panel runs for it.
  if (bound) key->Bind(wxEVT_BUTTON, &pnlKeyBoard::OnKey, this);
}

void pnlKeyBoard::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // The whole area is filled first, because the paint-only style erases nothing before this
  // handler runs.
  clearTo(dc, GetBackgroundColour());
  dc.SetPen(wxPen(mainWindow->theme.colour(Colour::Green), 2));
  dc.SetBrush(wxBrush(mainWindow->theme.colour(Colour::Red)));
  // The frame sits 10 pixels in from each side: 10 + 780 + 10 = 800 wide and 10 + 255 + 10 = 275
  // high, the panel's own size.
  dc.DrawRoundedRectangle(10, 10, 780, 255, 10);
}

// The keys are a layout only: a click goes no further.
void pnlKeyBoard::OnKey(wxCommandEvent&) {}
