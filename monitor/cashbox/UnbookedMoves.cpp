#include "monitor/cashbox/UnbookedMoves.h"

#include <cstdint>

#include "monitor/cashbox/ConceptTexts.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"

namespace {

using monitor::JournalEntry;

constexpr int kOkStyle = 0;

// The tickets of the queued orders a charge serves: its own, or a grouped charge's list.
std::string ticketsOf(const JournalEntry& call) {
  const bool grouped = call.call.operation == monitor::kGroupedChargeOperation;
  const std::string ids = grouped ? call.call.reference : std::to_string(call.call.queueId);
  Statement tickets = modQZ::ConexionBD().prepare(
      "SELECT group_concat(id1, ', ') FROM Cola WHERE instr(',' || ?1 || ',', ',' || idQZ || ',') > 0");
  tickets.bind(1, ids);
  return tickets.step() ? tickets.text(0) : "";
}

bool servesOrders(const JournalEntry& call) {
  return call.call.operation == modTessivane::kQueueChargeOperation ||
         call.call.operation == monitor::kGroupedChargeOperation;
}

// The call as the cash box's list would name the row that books it, with its amount.
std::string describe(const JournalEntry& call) {
  if (servesOrders(call)) {
    const std::string tickets = ticketsOf(call);
    return ModIdi::TextoComun("pedido", "Pedido") + " " + (tickets.empty() ? "?" : tickets) + " (" +
           GlobalVars::FormatoImporte(call.call.amount) + ")";
  }
  Movement movement;
  movement.terminal = modQZ::kMachineTerminal;
  movement.id1 = call.call.operation;
  movement.error = call.call.reference;
  const bool paysOut = call.call.amount < 0 || call.call.operation == "PAGO";
  (paysOut ? movement.devuelto : movement.cobrado) = call.call.amount < 0 ? -call.call.amount : call.call.amount;
  ConceptTexts texts(cashBoxConcepts());
  std::string text = texts.conceptOf(classify(cashBoxConcepts(), movement), movement);
  if (call.call.amount != 0) text += " (" + GlobalVars::FormatoImporte(call.call.amount) + ")";
  return text;
}

UnbookedMove unsettled(const JournalEntry& call) {
  return {describe(call),
          call.outcome ? ModIdi::TextoComun("esperaRegistro",
                                            "la base de datos no lo pudo registrar; se reintenta solo cada pocos segundos")
                       : ModIdi::TextoComun("esperaLectura",
                                            "falta leer lo que tiene la máquina: compruebe la conexión con Morvantile")};
}

UnbookedMove awaitingWord(const JournalEntry& call) {
  return {describe(call),
          servesOrders(call)
              ? ModIdi::TextoComun("esperaPalabraPedido",
                                   "pulse Enviar en la cola e indique qué pagó el cliente (usuario con permiso de pagos)")
              : ModIdi::TextoComun("esperaPalabraOperacion",
                                   "pulse Reenviar en el registro de incidencias e indique qué movió la máquina "
                                   "(usuario con permiso de pagos)")};
}

}  // namespace

std::vector<UnbookedMove> unbookedMoves() {
  std::vector<UnbookedMove> moves;
  for (const JournalEntry& call : monitor::unresolvedCalls()) moves.push_back(unsettled(call));
  for (const JournalEntry& call : monitor::callsAwaitingWord()) moves.push_back(awaitingWord(call));
  return moves;
}

bool periodMayClose() {
  const std::vector<UnbookedMove> moves = unbookedMoves();
  if (moves.empty()) return true;
  std::string text = ModIdi::TextoComun("cierreNoRealizado2",
                                        "No se puede cerrar el periodo mientras la máquina tenga dinero movido sin "
                                        "registrar:");
  for (const UnbookedMove& move : moves) text += "\n- " + move.what + ": " + move.todo;
  modQZ::Mensaje(ModIdi::TextoComun("cierreNoRealizado", "Cierre no realizado"), text, kOkStyle);
  return false;
}
