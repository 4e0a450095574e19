/*
 * Builds the header bar across the top 80 pixels of the main window. It draws the logo, shows the
 * version label and four picture buttons (close, minimise, manuals, on-screen keyboard), and lets
 * the pointer drag the borderless window. AddButton makes each button and binds it to its member
 * handler. Dragging shares three members: the mouse capture, the dragging flag and the offset
 * saved when the button is pressed.
 */
#include "suite/shell/pnlCapacalera.h"

#include <wx/dcclient.h>
#include <wx/statline.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "platform/Launch.h"

#include "suite/controls/OwnerDrawn.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/resources/Pictures.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

// The manuals' address and the on-screen keyboard's command are settings (SettingsTable.h).

namespace {

const wxSize kButtonSize(48, 48);

}  // namespace

pnlCapacalera::pnlCapacalera(Plantilla* mainWindow)
    : wxPanel(mainWindow, wxID_ANY, wxPoint(0, 0), wxSize(800, 80), wxTAB_TRAVERSAL | wxBORDER_NONE),
      mainWindow(mainWindow) {
  // The bar takes the theme's face colour, the same colour the main window uses, so the two read
  // as one surface.
  SetBackgroundColour(mainWindow->theme.colour(Colour::Face));
  logo = Picture("LOGOQZ");
  Bind(wxEVT_PAINT, &pnlCapacalera::OnPaint, this);
  versionLabel = newLabel(this, mainWindow->theme, "v.26.06.08", wxRect(75, 55, 50, 10), wxALIGN_RIGHT, Colour::Grey,
                          FontSize::Small);
  // The buttons stand right to left, 55 pixels apart; with 48-pixel buttons that leaves 7 pixels
  // between them.
  closeButton = AddButton(wxPoint(721, 18), "CERRAR", wxPoint(14, 14), &pnlCapacalera::OnClose);
  minimiseButton = AddButton(wxPoint(666, 18), "MINIMIZAR", wxPoint(14, 33), &pnlCapacalera::OnMinimise);
  manualButton = AddButton(wxPoint(611, 18), "MANUAL", wxPoint(14, 17), &pnlCapacalera::OnManual);
  keyboardButton = AddButton(wxPoint(556, 18), "TECLAT", wxPoint(14, 14), &pnlCapacalera::OnKeyboard);
  // The line sits on the bar's last pixel row and spans the whole window width.
  bottomLine = new wxStaticLine(this, wxID_ANY, wxPoint(0, 79), wxSize(mainWindow->GetSize().x, 1), wxLI_HORIZONTAL);
  Bind(wxEVT_LEFT_DOWN, &pnlCapacalera::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &pnlCapacalera::OnMouse, this);
  Bind(wxEVT_MOTION, &pnlCapacalera::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &pnlCapacalera::OnCaptureLost, this);
}

QZButton* pnlCapacalera::AddButton(const wxPoint& position, const char* picture, const wxPoint& pictureAt,
                                   void (pnlCapacalera::*onClick)(wxCommandEvent&)) {
  QZButton* button = newButton(this, mainWindow->theme, QZButton::Kind::Raised, kPictureButton,
                               wxRect(position, kButtonSize), FontSize::Small);
  button->SetBitmap(Picture(picture), pictureAt);
  button->Bind(wxEVT_BUTTON, onClick, this);
  return button;
}

void pnlCapacalera::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  drawPicture(dc, logo, wxPoint(25, 25));
}

void pnlCapacalera::OnClose(wxCommandEvent&) {
  // A connected machine is disconnected first, so any pending write-back and the restart notice
  // happen before the window goes; Close(true) forces the close.
  if (machineState.connected) DisconnectMachine(mainWindow);
  mainWindow->Close(true);
}

void pnlCapacalera::OnMinimise(wxCommandEvent&) { mainWindow->Iconize(); }

void pnlCapacalera::OnManual(wxCommandEvent&) {
  const wxString address = wxString::FromUTF8(settings::manualsUrl.value());
  // The failure callback may run once the window is gone; the weak reference is then null, and no
  // message is shown.
  const wxWeakRef<Plantilla> window(mainWindow);
  // The busy cursor lasts only for the openInBrowser call itself.
  wxBusyCursor busy;
  platform::openInBrowser(address, [window, address] {
    if (!window) return;
    ShowMessageBox(window.get(), MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                   GetText("pnlCapacalera", "manuales", "MANUALES"),
                   GetText("pnlCapacalera", "manualesNoAbiertos",
                           "No se han podido abrir los manuales en el navegador:") +
                       "\n" + address,
                   GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
  });
}

void pnlCapacalera::OnKeyboard(wxCommandEvent&) { platform::startDetached(settings::onscreenKeyboard.value()); }

// The pointer keeps its place on the bar while the window follows it; the capture keeps the
// release coming here when the pointer has left the bar.
void pnlCapacalera::OnMouse(wxMouseEvent& event) {
  // A press starts a drag only when none is running; the offset is the press point within the bar.
  if (event.LeftDown() && !dragging) {
    CaptureMouse();
    dragOffset = event.GetPosition();
    dragging = true;
  } else if (event.LeftUp() && dragging) {
    if (HasCapture()) ReleaseMouse();
    dragging = false;
  } else if (event.Dragging() && dragging) {
    // The bar stands at the window's (0, 0), so a press at (100, 30) with the pointer at screen
    // (500, 300) moves the window to (400, 270).
    mainWindow->Move(wxGetMousePosition() - dragOffset);
  }
}

// Losing the capture ends the drag with no release, so the next press starts a new one.
void pnlCapacalera::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging = false; }
