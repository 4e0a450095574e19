#include "monitor/word/WordBooking.h"

#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/CashBoxCallRecovery.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/MoveExplanation.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/word/CountTold.h"

namespace monitor {

namespace {

const char* const kPaidByWord = "Cobro interrumpido: pagado según usuario";

std::string text(std::int64_t number) { return std::to_string(number); }

// Whether the word says the call did all it was asked: the whole amount, all told; change given
// in full; any move of a call whose amount is set at the machine.
bool completes(const JournalEntry& call, const Word& word) {
  const std::int64_t asked = call.call.amount < 0 ? -call.call.amount : call.call.amount;
  if (asked != 0) return word.net() == asked;
  if (call.call.operation == "DAR_CAMBIO") return word.moved != 0 && word.back == word.moved;
  return word.moved != 0;
}

// A person's word on an interrupted call whose move the machine could not tell, as the call's
// outcome: what went its way and what came back, each into or out of the machine as the call
// moves money. What the word says beyond the holdings is settled with it as a hand move. The
// figures fit a call's, as the word's weighing made sure.
JournalEntry withWord(const JournalEntry& call, const TakenWord& taken) {
  const Word& said = taken.word;
  const std::string user = GlobalVars::seguretat().GetNom();
  const bool out = paysOut(call.call);
  modQZ::EscribirLog(modTessivane::recoveryHead(call) + "_PAGADO_SEGUN_USUARIO: VALUEINCENTS=" +
                     text(call.call.amount) + " PAIDVALUE=" + text(out ? -said.net() : said.net()) +
                     " PAIDINVALUE=" + text(out ? said.back : said.moved) +
                     " PAIDOUTVALUE=" + text(out ? said.moved : said.back) + " USUARIO=" + user);
  JournalEntry word = call;
  word.recovery = Recovery::Confirmed;
  word.outcome = JournalOutcome{completes(call, said), static_cast<std::int32_t>(out ? said.back : said.moved),
                                static_cast<std::int32_t>(out ? said.moved : said.back), 0, accordingToTheWord()};
  word.outcome->handedCoins = static_cast<std::int32_t>(said.coins);
  word.handMove = taken.handMove;
  return word;
}

}  // namespace

void bookCustomerWord(const JournalEntry& call, const TakenWord& taken) {
  const JournalEntry word = withWord(call, taken);
  if (taken.word.nothing()) {
    modTessivane::settleWithNothingBooked(word, "");  // the orders are only freed from the call
  } else if (call.call.operation == modTessivane::kQueueChargeOperation) {
    modTessivane::bookQueueChargeWord(word);
  } else {
    ::bookGroupedChargeWord(word);
  }
}

OperationWordBooked bookOperationWord(const JournalEntry& call, const TakenWord& taken) {
  CashBoxCallRecovery* cashBox = installedService<CashBoxCallRecovery>();
  const bool counted = handoverOf(call.call).has_value();
  const bool handover = counted && cashBox && !taken.word.nothing();
  // A cash box's booking of a handover shows by itself what it leaves unexplained in the
  // holdings; a call said to have moved nothing keeps the whole gap as moved by hand.
  TakenWord booked = taken;
  if (handover) booked.handMove.reset();
  JournalEntry word = withWord(call, booked);
  if (counted) word.recordedByCount = countOnItsIncident(call, taken.word);
  if (taken.word.nothing()) {
    modTessivane::settleWithNothingBooked(word, "");
  } else if (handover) {
    return {0, cashBox->book(word, call.holdingsBefore,
                             call.holdingsAfter ? call.holdingsAfter : modTessivane::machineHoldings())};
  } else if (::isCashierOperation(call.call.operation)) {
    return {::bookCashierOperation(word, modTessivane::ObtenerSaldoCompleto("RECUPERAR", 0)), false};
  } else if (call.call.operation == modTessivane::kQueueChargeOperation) {
    modTessivane::keepUntoldQueueCharge(word, kPaidByWord, std::nullopt);  // its order has left the queue
  } else if (call.call.operation == kGroupedChargeOperation) {
    return {::keepUntoldGroupedCharge(word, kPaidByWord, std::nullopt), false};
  } else {
    modTessivane::settleAsInterrupted(word, std::nullopt);
  }
  return {};
}

}  // namespace monitor
