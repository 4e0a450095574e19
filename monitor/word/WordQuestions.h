#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "monitor/queue/MachineJournal.h"
#include "monitor/word/WordWeighing.h"

// What a person is asked about an interrupted call whose move the machine could not tell, and
// how a word the machine's figures do not bear out is confirmed before it is taken.
namespace monitor {

/// Asks a person for an amount, with a title and a prompt, the keypad showing `start` at first;
/// nothing when the prompt was cancelled.
using AmountPrompt =
    std::function<std::optional<std::int64_t>(const std::string& title, const std::string& prompt, std::int64_t start)>;

/// A person's word as it is booked: what it says moved, and what of it the machine's holdings
/// do not show, kept as moved by hand.
struct TakenWord {
  Word word;
  std::optional<HandMove> handMove;
};

/// A word as a person reads it: the amount, with what came back on a call told both ways, and of
/// a cash box's handover its coins and notes.
std::string wordText(const JournalEntry& call, const Word& word);

/// Whose word a row that books it records: "Según" and the user's name, or "Según lo indicado"
/// where no user is set up.
std::string accordingToTheWord();

/// Whose word settled the call, as the journal keeps it (accordingToTheWord, or an earlier
/// version's "Según" and a name that may be empty): the user's name, or "lo indicado" where no
/// user was identified.
std::string whoseWordSettled(const JournalEntry& call);

/// What the machine held before an interrupted call and after it, and the difference, as a
/// person reads them; that nothing could tell when one of them is not known.
std::string holdingsAroundCall(const JournalEntry& call);

/// Asks, under `title`, what the customer paid in the interrupted charge of the order `ticket`
/// (or, for a refund, was paid), showing what the machine held around it: the exact amount (Return
/// says so only when the holdings show the whole call, movedAsTheWholeCall), or an amount typed at
/// `askPaid`, beside what the holdings show. The keypads open at the holdings' figures only when
/// they show the whole call, otherwise at 0: Return on them never takes a part, money moved the
/// other way, nor the amount moved by hand where the call never moves such pieces. Nothing when
/// the person gives no answer.
std::optional<Word> askCustomersWord(const JournalEntry& call, const std::string& ticket, const std::string& title,
                                     const AmountPrompt& askPaid);

/// Asks, under `title`, what the machine moved in an interrupted call of the cashier's or the cash
/// box's own operations, shown what it held around it: the whole amount the call asked (Return
/// says so only when the holdings show the whole call, movedAsTheWholeCall), or an amount typed at
/// `askMoved`; of a cash box's handover, the coins and the notes it handed over. Each keypad shows
/// what the holdings show and opens at it only when they show the whole call, otherwise at 0 (a
/// call with no amount asked, and a count, at 0). Nothing when the person gives no answer.
std::optional<Word> askOperationsWord(const JournalEntry& call, const std::string& title,
                                      const AmountPrompt& askMoved);

/// Holds a person's word on an interrupted call to the machine's figures, asking under `title`
/// what must be asked: a word nothing can explain (below 0, a payout beyond what the call asked)
/// is refused, saying why; one the holdings do not bear out, or cannot (they were not read), is
/// taken only on a yes given on purpose (Return answers no) to a question that shows the gap,
/// which is then kept as moved by hand; a customer who paid a charge more than its amount and
/// got no change back is confirmed with the change then owed. The word to book, or nothing.
std::optional<TakenWord> takeWord(const JournalEntry& call, const Word& said, const std::string& title);

}  // namespace monitor
