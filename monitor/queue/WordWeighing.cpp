/*
 * Checks a person's word on an interrupted call first against what the call itself allows, then
 * against the machine holdings read around it, and gives the word a standing.
 */
#include "monitor/queue/WordWeighing.h"

#include <cstdlib>

#include "monitor/machine/MachineHoldings.h"
#include "monitor/queue/MoveExplanation.h"

namespace monitor {

namespace {

// Change given takes a note in and pays its value out in coins: what moved is what came in.
constexpr const char* kGiveChange = "DAR_CAMBIO";

bool impossible(const JournalCall& call, const Word& said) {
  // A payout caps the word at the amount asked, sign dropped, and a call asking 0 sets no cap. For
  // example, with amount -500, 500 passes and 600 is impossible.
  if (said.moved < 0 || said.coins < 0 || said.coins > said.moved) return true;
  const std::int64_t asked = std::llabs(call.amount);
  return paysOut(call) && asked != 0 && said.moved > asked;
}

}  // namespace

bool paysOut(const JournalCall& call) {
  return call.amount < 0 || call.operation == "PAGO" || call.operation == "PAGO_CAMBIO" ||
         handoverOf(call).has_value();
}

std::optional<Word> shownByHoldings(const JournalEntry& call) {
  if (!call.holdingsBefore || !call.holdingsAfter) return std::nullopt;
  const MachineHoldings& before = *call.holdingsBefore;
  const MachineHoldings& after = *call.holdingsAfter;
  if (const std::optional<HandoverOf> what = handoverOf(call.call)) {
    const Handover handover = handoverBetween(before, after, *what);
    return Word{handover.total(), handover.coins};
  }
  const HoldingsMove move = moveBetween(before, after);
  if (call.call.operation == kGiveChange) return Word{move.in, 0};
  // For example, an intake whose holdings show 2000 in and 500 out shows 1500.
  return Word{paysOut(call.call) ? move.out - move.in : move.in - move.out, 0};
}

WeighedWord weighWord(const JournalEntry& call, const Word& said) {
  WeighedWord weighed;
  weighed.shown = shownByHoldings(call);
  // Impossibility is judged first, so it holds even when the holdings are unknown.
  if (impossible(call.call, said)) {
    weighed.standing = WordStanding::Impossible;
  } else if (!weighed.shown) {
    weighed.standing = WordStanding::Unread;
  } else if (*weighed.shown == said) {
    weighed.standing = WordStanding::BorneOut;
  } else {
    weighed.standing = WordStanding::NotBorneOut;
    // The equality above compares coins too, but the gap uses moved alone: said 1500 against shown
    // 1200 gives a gap of 300.
    weighed.gap = said.moved - weighed.shown->moved;
  }
  return weighed;
}

}  // namespace monitor
