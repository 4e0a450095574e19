/*
 * Builds the modal print choice. Three buttons each store their number in Opcion and hide the
 * dialog, while closing resets Opcion to 0 and hides with wxID_CANCEL. elegirImpresion reads
 * Opcion once ShowModal returns.
 */
#include "monitor/foundation/dialogs/frmImpresio.h"

#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

monitor::WindowConventions conventions() {
  return {"frmImpresio", monitor::WindowConventions::Translation::OnLoad, true, {"frameCab", "btnLogo"}};
}

}  // namespace

frmImpresio::frmImpresio(wxWindow* owner) : TessivaneDialog(owner, conventions(), {6195, 3060}) {
  addHeader("Imprimir");
  auto* lbTexto = controls().add(
      monitor::newLabel(this, wxString::FromUTF8("¿Que desea imprimir?"), look::label(), 12), "lbTexto");
  lbTexto->Move(monitor::pixelsOf(monitor::TwipRect{200, 1200, 0, 0}).GetPosition());
  const char* captions[] = {"Resumen Caja", "Listado Movimientos", "Todo"};
  // Button i stores i + 1, so index 0 gives 1 and index 2 gives 3, leaving 0 for the close path.
  for (int i = 0; i < 3; ++i) {
    ZezurEvIveza* button = addButton(this, captions[i], "boton", i);
    button->SetTag(wxString::Format("%d", i + 1));
    monitor::placeInTwips(*button, {200 + i * 2000, 1860, 1800, 1000});
    button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
      Opcion = static_cast<std::uint8_t>(i + 1);
      hide();
    });
  }
  loaded();
}

void frmImpresio::onClose() {
  Opcion = 0;
  hide(wxID_CANCEL);
}

namespace monitor {

std::uint8_t elegirImpresion(wxWindow* owner) {
  frmImpresio dialog(owner);
  dialog.ShowModal();
  return dialog.Opcion;
}

}  // namespace monitor
