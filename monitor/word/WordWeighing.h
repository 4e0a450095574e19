#pragma once

#include <cstdint>
#include <optional>

#include "monitor/machine/CallCapacity.h"
#include "monitor/queue/MachineJournal.h"

// A person's word on what an interrupted call moved, held to the machine's figures: the
// holdings read before and after the call are evidence, but a move by hand while the program
// was down blurs them, so they never wall a word off; they only tell which word needs saying
// twice.
namespace monitor {

/// What a person says a call moved, each figure 0 or more whatever its direction: `moved` in the
/// call's own direction (into the machine for an intake, out of it for a payout), of a cash
/// box's handover the part in coins, and `back`, what moved the other way (the change an intake
/// paid out).
struct Word {
  std::int64_t moved = 0;
  std::int64_t coins = 0;
  std::int64_t back = 0;

  /// What the call moved in its own direction, all told.
  std::int64_t net() const { return moved - back; }
  /// Of a cash box's handover, the part in notes.
  std::int64_t notes() const { return moved - coins; }
  bool nothing() const { return moved == 0 && back == 0; }

  friend bool operator==(const Word&, const Word&) = default;
};

/// Whether the call moves money out of the machine (a payout, a refund, the cash box's
/// handovers) rather than into it.
bool paysOut(const JournalCall& call);

/// Whether a word on the call tells apart what went its way and what came back: a charge of an
/// amount, which may give change or fail giving it, and change given (a note in, coins out).
/// On any other call a word says what it moved all told.
bool saysBothWays(const JournalCall& call);

/// What the holdings around the call show it moved, as a person's word on it speaks: for a call
/// told both ways what came in and what went out; for any other intake or payout what it moved
/// all told; for a cash box's handover what its drawers (and, for a closing, the change) lost,
/// and of it in coins. Nothing when either reading is not known.
std::optional<Word> shownByHoldings(const JournalEntry& call);

enum class WordStanding {
  Impossible,   // nothing can explain it: below 0, a payout of more than the call asked, or more
                // than a call carries
  BorneOut,     // the holdings show it, all told
  NotBorneOut,  // the holdings show something else: a move by hand may explain the gap
  Unread,       // the holdings are not known: nothing bears it out, nothing denies it
};

struct WeighedWord {
  WordStanding standing = WordStanding::Unread;
  std::optional<Word> shown;
  // What the holdings show moved beside the word, as money moved by hand: put into the machine
  // (taken out of it when below 0) whichever way the call moves money; of a cash box's call, all
  // they gained or lost beyond its handover, whatever the part, so a handover borne out may leave
  // one.
  std::int64_t byHand = 0;
};

/// Weighs the word against the call's own asking and its holdings.
WeighedWord weighWord(const JournalEntry& call, const Word& said);

}  // namespace monitor
