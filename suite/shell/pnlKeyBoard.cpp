#include "suite/shell/pnlKeyBoard.h"

#include <wx/dcbuffer.h>

#include "suite/controls/OwnerDrawn.h"
#include "suite/controls/QZButton.h"
#include "suite/shell/Plantilla.h"

namespace {

struct Key {
  wxPoint position;
  const char* letter;
  int font;
  bool bound;
};

constexpr int kKeySize = 45;

const Key kKeys[] = {
    {{20, 20}, "Q", 4, true},   {{68, 20}, "W", 3, true},   {{116, 20}, "E", 3, true},  {{184, 20}, "E", 3, true},
    {{252, 20}, "E", 3, true},  {{320, 20}, "E", 3, true},  {{388, 20}, "E", 3, true},  {{456, 20}, "E", 3, true},
    {{524, 20}, "E", 3, true},  {{592, 20}, "E", 3, true},  {{20, 68}, "Q", 4, false},  {{20, 116}, "Q", 4, false},
    {{20, 164}, "Q", 4, false}, {{20, 212}, "Q", 4, false},
};

}  // namespace

pnlKeyBoard::pnlKeyBoard(Plantilla* mainWindow) : ScreenPanel(mainWindow, wxPoint(0, 325), wxSize(800, 275)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(mainWindow->palette[0]);
  Bind(wxEVT_PAINT, &pnlKeyBoard::OnPaint, this);
  for (const Key& key : kKeys) AddKey(key.position, key.letter, key.font, key.bound);
}

void pnlKeyBoard::AddKey(const wxPoint& position, const wxString& letter, int font, bool bound) {
  auto* key = new QZButton(this, position, wxSize(kKeySize, kKeySize), 0);
  key->SetColours(mainWindow->palette[0], mainWindow->palette[4]);
  key->SetLabel(letter, wxRect(0, 0, kKeySize, kKeySize));
  key->SetForegroundColour(mainWindow->palette[1]);
  key->SetFont(mainWindow->fonts[font]);
  if (bound) key->Bind(wxEVT_BUTTON, &pnlKeyBoard::OnKey, this);
}

void pnlKeyBoard::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  clearTo(dc, GetBackgroundColour());
  dc.SetPen(wxPen(mainWindow->palette[1], 2));
  dc.SetBrush(wxBrush(mainWindow->palette[10]));
  dc.DrawRoundedRectangle(10, 10, 780, 255, 10);
}

// The keys are a layout only: a click goes no further.
void pnlKeyBoard::OnKey(wxCommandEvent&) {}
