#include "suite/screens/pnlQR.h"

#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>

#include "suite/controls/DrawLabel.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/PairingCode.h"
#include "suite/screens/PhoneAppRules.h"
#include "suite/shell/Plantilla.h"

namespace {

// The instructions stand left of the code's quiet zone (x 450), ten pixels clear of it.
constexpr int kInstructionsLeft = 60;
constexpr int kInstructionsTop = 118;
constexpr int kInstructionsWidth = 380;
// FittedLabel keeps this much room beside its text.
constexpr int kLabelMargin = 4;

// The text with every line wider than `width` broken into lines that fit, in the surface's
// font; blank lines stay.
wxString brokenToWidth(const wxString& text, int width, wxDC& dc) {
  const TextMeasure measure = [&dc](const wxString& piece) { return dc.GetTextExtent(piece); };
  wxString broken;
  for (const wxString& line : wxSplit(text, '\n', '\0')) {
    if (!broken.empty()) broken += '\n';
    wxString pieces;
    for (const LabelLine& piece : LayoutLabel(line, wxRect(0, 0, width, 10000), measure)) {
      if (!pieces.empty()) pieces += '\n';
      pieces += piece.text;
    }
    broken += pieces;
  }
  return broken;
}

}  // namespace

pnlQR::pnlQR(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  // DESCONECTAR of the phone-app screens records the model screen as where it came from.
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Maquines);
  lblQR0 = newLabel(this, theme, wxString(), wxRect(kInstructionsLeft, kInstructionsTop, 340, 24), wxALIGN_LEFT,
                    Colour::Grey, FontSize::Largest);
  ShowInstructions(
      GetText("App", "lblQR0", "Escanea el siguiente QR\ncon la APP de Morvantile\npara vincular la màquina"));
  btnAceptar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(300, 432, 187, 50),
                         FontSize::Largest, GetText("common", "aceptar", "ACEPTAR"));
  Bind(wxEVT_PAINT, &pnlQR::OnPaint, this);
  btnAceptar->Bind(wxEVT_BUTTON, &pnlQR::OnBack, this);
}

pnlQR::~pnlQR() = default;

FittedLabel* pnlQR::StateLabel() const { return statusLine->StateLabel(); }

FittedLabel* pnlQR::SerialLabel() const { return statusLine->SerialLabel(); }

void pnlQR::OnShowPanel() {
  statusLine->ShowConnectionState();
  ShowInstructions(pairingInstructions());
  Refresh();
}

// A long administrator's address makes a wide line: the font steps down until every line
// fits, and in the smallest font a line still too wide is broken where it fits (an address
// between its characters), so that it is shown whole.
void pnlQR::ShowInstructions(const wxString& text) {
  const Theme& theme = mainWindow->theme;
  const int width = kInstructionsWidth - kLabelMargin;
  wxScreenDC dc;
  wxString shown = text;
  for (FontSize size : {FontSize::Largest, FontSize::Larger, FontSize::Large, FontSize::Medium, FontSize::Small}) {
    dc.SetFont(theme.font(size));
    lblQR0->SetFont(theme.font(size));
    if (dc.GetMultiLineTextExtent(text).x <= width) break;
    if (size == FontSize::Small) shown = brokenToWidth(text, width, dc);
  }
  lblQR0->SetBox(wxRect(kInstructionsLeft, kInstructionsTop, kInstructionsWidth, dc.GetMultiLineTextExtent(shown).y));
  lblQR0->SetText(shown);
}

void pnlQR::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  const qrcodegen::QrCode code = encodePairingCode(pairingText(machineState.serial, pairingTime()));
  const QrLayout layout(code.getSize());
  const auto fill = [&](const QrSquare& square) { dc.DrawRectangle(square.x, square.y, square.size, square.size); };
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  fill(layout.quietZone());
  dc.SetBrush(*wxBLACK_BRUSH);
  for (int y = 0; y < code.getSize(); ++y) {
    for (int x = 0; x < code.getSize(); ++x) {
      if (code.getModule(x, y)) fill(layout.module(x, y));
    }
  }
}

void pnlQR::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(mainWindow->previousScreen, static_cast<int>(ScreenId::QR)); }
