/*
 * Gathers what the machine moved that the books do not hold yet and puts it as the cashier reads
 * it. unbookedMoves asks the machine journal first for unresolved calls, then for calls awaiting a
 * person's word. Each is named by describe, as the queue or the cash box's concept table would
 * name it, and paired with what books it. periodMayClose uses that list to refuse a closing,
 * logging the moves and showing them in a message.
 */
#include "monitor/cashbox/UnbookedMoves.h"

#include <cstdint>

#include "monitor/cashbox/ConceptTexts.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MachineJournal.h"

namespace {

using monitor::JournalEntry;

// The message style passed to modQZ::Mensaje for the closing refusal.
constexpr int kOkStyle = 0;

// The call charges orders still queued: the word on it is given at Enviar.
bool waitsInTheQueue(const JournalEntry& call) { return !monitor::queuedTicketsOf(call.call).empty(); }

std::string joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += (all.empty() ? "" : ", ") + text;
  return all;
}

// The call as the cash box's list would name the row that books it, with its amount.
std::string describe(const JournalEntry& call) {
  // A call whose orders are still queued is named by its order tickets, joined with ", ", and its
  // amount.
  if (waitsInTheQueue(call)) {
    return ModIdi::TextoComun("pedido", "Pedido") + " " + joined(monitor::queuedTicketsOf(call.call)) + " (" +
           GlobalVars::FormatoImporte(call.call.amount) + ")";
  }
  Movement movement;
  movement.terminal = modQZ::kMachineTerminal;
  movement.id1 = call.call.operation;
  movement.error = call.call.reference;
  // A negative amount, or a PAGO operation, is booked as paid out; either way the figure kept is
  // positive. For example, -2000 sets devuelto to 2000, and a PAGO of 1500 sets devuelto to 1500.
  const bool paysOut = call.call.amount < 0 || call.call.operation == "PAGO";
  (paysOut ? movement.devuelto : movement.cobrado) = call.call.amount < 0 ? -call.call.amount : call.call.amount;
  ConceptTexts texts(cashBoxConcepts());
  std::string text = texts.conceptOf(classify(cashBoxConcepts(), movement), movement);
  // A zero amount adds no figure in brackets.
  if (call.call.amount != 0) text += " (" + GlobalVars::FormatoImporte(call.call.amount) + ")";
  return text;
}

// outcome tells the two cases apart: with an outcome the database failed to record it, without one
// the machine has not been read yet.
UnbookedMove unsettled(const JournalEntry& call) {
  return {describe(call),
          call.outcome ? ModIdi::TextoComun("esperaRegistro",
                                            "la base de datos no lo pudo registrar; se reintenta solo cada pocos segundos")
                       : ModIdi::TextoComun("esperaLectura",
                                            "falta leer lo que tiene la máquina: compruebe la conexión con Morvantile")};
}

}  // namespace

UnbookedMove awaitingWord(const JournalEntry& call) {
  return {describe(call),
          waitsInTheQueue(call)
              ? ModIdi::TextoComun("esperaPalabraPedido",
                                   "pulse Enviar en la cola e indique qué pagó el cliente (usuario con permiso de pagos)")
              : ModIdi::TextoComun("esperaPalabraOperacion",
                                   "pulse Reenviar en el registro de incidencias e indique qué movió la máquina "
                                   "(usuario con permiso de pagos)")};
}

std::vector<UnbookedMove> unbookedMoves() {
  std::vector<UnbookedMove> moves;
  // The unresolved calls come first, then those awaiting a word, each group in the journal's
  // order.
  for (const JournalEntry& call : monitor::unresolvedCalls()) moves.push_back(unsettled(call));
  for (const JournalEntry& call : monitor::callsAwaitingWord()) moves.push_back(awaitingWord(call));
  return moves;
}

std::string listedMoves(const std::vector<UnbookedMove>& moves) {
  std::string lines;
  for (const UnbookedMove& move : moves) lines += "\n- " + move.what + ": " + move.todo;
  return lines;
}

// Each call reads the journal afresh, so the check reflects the moment of the closing.
bool periodMayClose() {
  const std::vector<UnbookedMove> moves = unbookedMoves();
  if (moves.empty()) return true;
  std::string text = ModIdi::TextoComun("cierreNoRealizado2",
                                        "No se puede cerrar el periodo mientras la máquina tenga dinero movido sin "
                                        "registrar:");
  std::string logged;
  // The day log gets only what each move is, joined by "; ", while the message adds what to do for
  // each.
  for (const UnbookedMove& move : moves) logged += (logged.empty() ? "" : "; ") + move.what;
  modQZ::EscribirLog("CIERRE_NO_REALIZADO: " + logged);
  modQZ::Mensaje(ModIdi::TextoComun("cierreNoRealizado", "Cierre no realizado"), text + listedMoves(moves), kOkStyle);
  return false;
}
