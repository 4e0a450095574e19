/*
 * Two entry points for a user with the payout right to give word on an interrupted machine call.
 * Enviar handles a queued charge order; the incidents register handles any other call. Each route
 * checks the right, asks, weighs the answer with takeWord and books it. It then tells of change
 * owed.
 */
#include "monitor/word/PersonsWord.h"

#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MoveExplanation.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/word/CountTold.h"
#include "monitor/word/WordBooking.h"

namespace monitor {

namespace {

void tell(std::string_view key, std::string_view text) { modQZ::Mensaje("", ModIdi::TextoComun(key, text), 0); }

std::string queuedTicket(std::int32_t idQZ) {
  // Only the first ticket is shown; an empty string stands in when the order is no longer queued.
  const std::vector<std::string> tickets = queuedTicketsOf({modTessivane::kQueueChargeOperation, idQZ, 0, ""});
  return tickets.empty() ? "" : tickets.front();
}

}  // namespace

bool wordAtEnviar(std::int32_t idQZ, const AmountPrompt& askPaid) {
  const std::optional<JournalEntry> call = callAwaitingWord(idQZ);
  // No interrupted call awaits word on this order, so the ordinary send goes ahead.
  if (!call) return true;
  const std::string head = "ENVIARQZ_" + std::to_string(idQZ);
  // The right is checked before anything is shown, and a refusal stops the send. It is logged as
  // an unknown result.
  if (!GlobalVars::seguretat().ValidarUsuari(1, "authPago")) {
    modQZ::EscribirLog(head + "_RESULTADO_DESCONOCIDO: envío manual rechazado");
    return false;
  }
  const std::string title = ModIdi::TextoComun("cobroInterrumpido", "Cobro interrumpido");
  const std::optional<Word> said = askCustomersWord(*call, queuedTicket(idQZ), title, askPaid);
  // takeWord runs only on an answer, and it may still refuse the word or the change owed. Either
  // way the send stops.
  const std::optional<TakenWord> paid = said ? takeWord(*call, *said, title) : std::nullopt;
  if (!paid) {
    modQZ::EscribirLog(head + "_RESULTADO_DESCONOCIDO: sin respuesta de " + GlobalVars::seguretat().GetNom());
    return false;
  }
  bookCustomerWord(*call, *paid);
  // The send goes on for what is left, or pays out the change owed; another order of a group
  // that owes it is told of.
  const std::int32_t owing = modTessivane::changeOwedAmong(call->call);
  // The order that owes change is told only when it is another order. This send itself goes on to
  // pay it out.
  if (owing != 0 && owing != idQZ) modTessivane::tellChangeOwed(owing);
  const std::int64_t whole = call->call.amount < 0 ? -call->call.amount : call->call.amount;
  // With an amount of -500 or 500, the whole is 500. A net of 500 returns false, since the order
  // is fully charged and the send stops. A net of 300 returns true, and the send goes on for what
  // is left.
  return paid->word.net() != whole;
}

WordAtTheRegister wordAtTheRegister(const JournalEntry& call, const AmountPrompt& askMoved) {
  // A confirmed call's outcome already holds whose word settled it, so it cannot be given again.
  if (call.recovery == Recovery::Confirmed) {
    modQZ::Mensaje("",
                   ModIdi::TextoComun("operacionYaConfirmadaSegun",
                                      "Lo que movió la máquina en esta operación interrumpida ya está registrado según") +
                       " " + whoseWordSettled(call) + "; " +
                       ModIdi::TextoComun("noSePuedeReenviar", "no se puede reenviar"),
                   0);
    return WordAtTheRegister::Refused;
  }
  // An order still queued takes the word at Enviar, which then charges what is left.
  if (!queuedTicketsOf(call.call).empty()) {
    tell("operacionSinResultado",
         "No se sabe qué pagó el cliente en este cobro interrumpido: pulse Enviar en su pedido de la cola e indique lo "
         "que pagó (usuario con permiso de pagos)");
    return WordAtTheRegister::Refused;
  }
  // No message is shown on a failed login here.
  if (!GlobalVars::seguretat().ValidarUsuari(1, "authPago")) return WordAtTheRegister::Refused;
  const std::string title = ModIdi::TextoComun("operacionInterrumpida", "Operación interrumpida");
  const std::optional<Word> said = askOperationsWord(call, title, askMoved);
  const std::optional<TakenWord> taken = said ? takeWord(call, *said, title) : std::nullopt;
  if (!taken) return WordAtTheRegister::Declined;
  const OperationWordBooked booked = bookOperationWord(call, *taken);
  // Booking may leave change owed on a queued order; the cashier is told which one.
  if (booked.owing != 0) modTessivane::tellChangeOwed(booked.owing);
  // Only cash-box calls have a count to report. The dialog uses the word as said, not the booked
  // copy whose hand move may be cleared.
  if (handoverOf(call.call)) tellWhatTheCountRecorded(call, taken->word, booked.closedPeriod, title);
  return WordAtTheRegister::Booked;
}

}  // namespace monitor
