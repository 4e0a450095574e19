/*
 * Lists the machines found on the local network and starts a connection to the one chosen. Each
 * showing destroys the previous rows and runs a new search. If the search cannot run, the screen
 * stays empty apart from CANCELAR. If nobody answered, a wrapped notice appears. Otherwise up to
 * six rows show the address, the name and a CONECTAR button. Each button's window id is its row
 * index, which OnConnect uses to index `machines`. Every window made for a row goes into
 * rowWindows, so ClearRows can remove them all.
 */
#include "suite/screens/pnlBuscador.h"

#include <algorithm>

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectSequence.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/StartupOptions.h"
#include "suite/shell/WindowPrompts.h"

namespace {

// Machines past the sixth stay in `machines` but get no row.
constexpr std::size_t kMostRows = 6;

// Row 0 is at 90 and row 5 at 365. Its button starts 12 higher, at 353, and ends at 398, clear of
// CANCELAR at 430.
int rowTop(int row) { return 90 + 55 * row; }

}  // namespace

pnlBuscador::pnlBuscador(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  SetBackgroundColour(mainWindow->theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  btnCancelar = newButton(this, mainWindow->theme, QZButton::Kind::Inset, kGreyButton, wxRect(300, 430, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlBuscador::OnCancel, this);
}

pnlBuscador::~pnlBuscador() = default;

// Rows of an earlier search go before the new search lays out its own, so no button of a
// machine that is no longer listed stays on the screen.
void pnlBuscador::OnShowPanel() {
  ClearRows();
  // A failed search shows neither rows nor the not-found text.
  if (!DiscoverMachines()) return;
  if (machines.empty()) {
    notFound = newLabel(this, mainWindow->theme,
                        GetText("pnlBuscador", "lblNotFound",
                                "No se ha encontrado ningún Morvantile con versión v.3.3.1 o superiror en la red local"),
                        wxRect(50, 180, 700, 20), wxALIGN_CENTRE_HORIZONTAL, Colour::Grey, FontSize::Largest,
                        FittedLabel::Overflow::Wrap);
    // The notice goes into rowWindows too, so the next ClearRows destroys it along with the rows.
    rowWindows.push_back(notFound);
    return;
  }
  // Example: 9 answers give rows 0 to 5; 2 answers give rows 0 and 1.
  for (std::size_t row = 0; row < std::min(machines.size(), kMostRows); ++row) AddRow(static_cast<int>(row));
}

// The global-scope qualifier calls the free function that fills `machines`, not this member of the
// same name.
bool pnlBuscador::DiscoverMachines() { return ::DiscoverMachines(machines); }

void pnlBuscador::ClearRows() {
  for (wxWindow* window : rowWindows) window->Destroy();
  rowWindows.clear();
  connectButtons.clear();
  // Reset so NotFoundText returns null while rows are shown.
  notFound = nullptr;
}

void pnlBuscador::AddRow(int row) {
  // The caller's loop keeps row below machines.size().
  const DiscoveredMachine& machine = machines[static_cast<std::size_t>(row)];
  const int y = rowTop(row);
  // A machine names itself: a long name is cut rather than laid over the row's button.
  for (const auto& [x, text] : {std::pair{60, wxString::FromUTF8(machine.address)},
                                std::pair{300, platform::fromCp1252(machine.name)}}) {
    rowWindows.push_back(newLabel(this, mainWindow->theme, text, wxRect(x, y, 190, 20), wxALIGN_LEFT, Colour::Grey,
                                  FontSize::Larger, FittedLabel::Overflow::Ellipsize));
  }
  QZButton* connect = newButton(this, mainWindow->theme, QZButton::Kind::Inset, kGreenButton,
                                wxRect(550, y - 12, 190, 45), FontSize::Large, GetText("common", "conectar", "CONECTAR"));
  // The row index becomes the button id; OnConnect reads it back from the event.
  connect->SetId(row);
  connect->Bind(wxEVT_BUTTON, &pnlBuscador::OnConnect, this);
  rowWindows.push_back(connect);
  connectButtons.push_back(connect);
}

void pnlBuscador::OnCancel(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Connectar, ScreenId::Buscador); }

void pnlBuscador::OnConnect(wxCommandEvent& event) {
  const int row = event.GetId();
  // Ignores any id outside the current list.
  if (row < 0 || static_cast<std::size_t>(row) >= machines.size()) return;
  WindowPrompts prompts(mainWindow);
  // Only the chosen address is passed; the port and seed come from this ConnectSequence.
  ConnectSequence(prompts, isDefaultSupportMailbox(mainWindow->supportAddress))
      .ConnectFound(machines[static_cast<std::size_t>(row)].address);
}
