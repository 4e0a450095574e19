/*
 * Builds a 640 by 240 top-level frame titled with the program's window title. A panel stacks three
 * text lines vertically with 8-pixel borders: the version, the database connection string, and a
 * translatable notice that the main window is still pending. The frame is centred on the screen.
 */
#include "monitor/app/PlaceholderWindow.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"

PlaceholderWindow::PlaceholderWindow()
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(ModIdi::TituloVentana()), wxDefaultPosition, wxSize(640, 240)) {
  auto* panel = new wxPanel(this);
  auto* lines = new wxBoxSizer(wxVERTICAL);
  // Each label is created with a window name (lbVersion, lbBaseDatos, lbPendiente) and added to
  // the vertical sizer.
  const auto addLine = [&](const std::string& text, const char* name) {
    lines->Add(new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize, 0, name),
               wxSizerFlags().Border(wxALL, 8));
  };
  addLine("Monitor v" + monitor::versionText(), "lbVersion");
  addLine(modQZ::CadenaConexion(), "lbBaseDatos");
  addLine(ModIdi::TextoComun("ventanaPrincipalPendiente", "La ventana principal del monitor aún no está construida."),
          "lbPendiente");
  panel->SetSizer(lines);
  Centre();
}
