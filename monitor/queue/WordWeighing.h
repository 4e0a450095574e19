#pragma once

#include <cstdint>
#include <optional>

#include "monitor/queue/MachineJournal.h"

// A person's word on what an interrupted call moved, held to the machine's figures: the
// holdings read before and after the call are evidence, but a move by hand while the program
// was down blurs them, so they never wall a word off; they only tell which word needs saying
// twice.
namespace monitor {

/// What a person says a call moved, always 0 or more whatever its direction: in all, and of a
/// cash box's handover, the part in coins.
struct Word {
  std::int64_t moved = 0;
  std::int64_t coins = 0;

  friend bool operator==(const Word&, const Word&) = default;
};

/// Whether the call moves money out of the machine (a payout, a refund, the cash box's
/// handovers) rather than into it.
bool paysOut(const JournalCall& call);

/// What the holdings around the call show it moved, as a person's word on it speaks: for an
/// intake what came in less what went out, for a payout what went out less what came in, for
/// change given what came in, and for a cash box's handover what its drawers (and, for a
/// closing, the change) lost, and of it in coins. Nothing when either reading is not known.
std::optional<Word> shownByHoldings(const JournalEntry& call);

enum class WordStanding {
  Impossible,   // nothing can explain it: below 0, or a payout of more than the call asked
  BorneOut,     // the holdings show it
  NotBorneOut,  // the holdings show something else: a move by hand may explain the gap
  Unread,       // the holdings are not known: nothing bears it out, nothing denies it
};

struct WeighedWord {
  WordStanding standing = WordStanding::Unread;
  std::optional<Word> shown;
  std::int64_t gap = 0;  // what the word says beyond what the holdings show (below 0: short of it)
};

/// Weighs the word against the call's own asking and its holdings.
WeighedWord weighWord(const JournalEntry& call, const Word& said);

}  // namespace monitor
