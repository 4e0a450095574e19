/*
 * Builds the message for an amount beyond one machine call's reach: the refused amount, then the
 * most a call moves, both in the program's amount format.
 */
#include "monitor/machine/CallCapacity.h"

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Texts.h"

namespace monitor {

std::string beyondWhatACallCarries(std::int64_t amount) {
  return ModIdi::TextoComun("importeMovidoExcesivo", "Ninguna operación de la máquina puede mover ese importe:") +
         " " + GlobalVars::FormatoImporte(amount) + "\n" +
         ModIdi::TextoComun("importeMovidoExcesivo2", "Lo más que mueve una operación es") + " " +
         GlobalVars::FormatoImporte(kMostACallCarries);
}

}  // namespace monitor
