#include "monitor/word/WordWeighing.h"

#include <cstdlib>

#include "monitor/machine/MachineHoldings.h"
#include "monitor/queue/MoveExplanation.h"

namespace monitor {

namespace {

bool impossible(const JournalCall& call, const Word& said) {
  if (said.moved < 0 || said.back < 0 || said.coins < 0 || said.coins > said.moved) return true;
  if (said.moved > kMostACallCarries || said.back > kMostACallCarries) return true;
  const std::int64_t asked = std::llabs(call.amount);
  return paysOut(call) && asked != 0 && said.net() > asked;
}

// The word's figures as the holdings compare them: what moved all told, and a handover's coins.
bool sameAllTold(const Word& shown, const Word& said) { return shown.net() == said.net() && shown.coins == said.coins; }

// What the holdings lost all told, as the word's net speaks of it: of a cash box's call every
// part of them, not only the parts its handover empties, so that money put in or taken from a part
// the call leaves counts in its gap.
std::int64_t shownAllTold(const JournalEntry& call, const Word& shown) {
  if (!handoverOf(call.call)) return shown.net();
  return call.holdingsBefore->total() - call.holdingsAfter->total();
}

}  // namespace

bool paysOut(const JournalCall& call) {
  return call.amount < 0 || call.operation == "PAGO" || call.operation == "PAGO_CAMBIO" ||
         handoverOf(call).has_value();
}

bool saysBothWays(const JournalCall& call) {
  return call.operation == "DAR_CAMBIO" || (call.amount > 0 && !paysOut(call));
}

std::optional<Word> shownByHoldings(const JournalEntry& call) {
  if (!call.holdingsBefore || !call.holdingsAfter) return std::nullopt;
  const MachineHoldings& before = *call.holdingsBefore;
  const MachineHoldings& after = *call.holdingsAfter;
  if (const std::optional<HandoverOf> what = handoverOf(call.call)) {
    const Handover handover = handoverBetween(before, after, *what);
    return Word{handover.total(), handover.coins, 0};
  }
  const HoldingsMove move = moveBetween(before, after);
  if (saysBothWays(call.call)) return Word{move.in, 0, move.out};
  return Word{paysOut(call.call) ? -move.net() : move.net(), 0, 0};
}

WeighedWord weighWord(const JournalEntry& call, const Word& said) {
  WeighedWord weighed;
  weighed.shown = shownByHoldings(call);
  if (impossible(call.call, said)) {
    weighed.standing = WordStanding::Impossible;
  } else if (!weighed.shown) {
    weighed.standing = WordStanding::Unread;
  } else {
    weighed.standing = sameAllTold(*weighed.shown, said) ? WordStanding::BorneOut : WordStanding::NotBorneOut;
    // What the word says the call moved beyond what the holdings show, in the call's own
    // direction: that much the hand moved the other way, into the machine beside a payout, out of
    // it beside an intake.
    const std::int64_t beyond = said.net() - shownAllTold(call, *weighed.shown);
    weighed.byHand = paysOut(call.call) ? beyond : -beyond;
  }
  return weighed;
}

}  // namespace monitor
