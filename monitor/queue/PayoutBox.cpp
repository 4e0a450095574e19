/*
 * Builds the line and style of the confirmation box ahead of a call moving `rest`: only a negative
 * rest names a payout and makes Cancelar the default.
 */
#include "monitor/queue/PayoutBox.h"

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"

namespace modTessivane {

namespace {

constexpr int kAceptarCancelarStyle = 5;

}  // namespace

std::string payoutLine(std::int64_t rest) {
  // Zero counts as taking money in; -250 shows 250 formatted.
  if (rest >= 0) return "";
  return "\n" + ModIdi::TextoComun("pagoAlAceptar", "Al pulsar Aceptar, la máquina pagará al cliente:") + " " +
         GlobalVars::FormatoImporte(-rest);
}

int payoutBoxStyle(std::int64_t rest) { return kAceptarCancelarStyle + (rest < 0 ? kSecondButtonDefault : 0); }

}  // namespace modTessivane
