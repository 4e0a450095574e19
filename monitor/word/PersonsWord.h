#pragma once

#include <cstdint>

#include "monitor/queue/MachineJournal.h"
#include "monitor/word/WordQuestions.h"

// The two roads by which a person with the payout right gives word on an interrupted call whose
// move the machine could not tell: Enviar on a queued order it served, and the incidents
// register for any other call. Each asks, holds the word to the machine's figures, books it and
// tells what follows; nothing else books such a call.
namespace monitor {

/// At the cashier's Enviar on the queued order `idQZ`: when an interrupted call that served it
/// awaits a word, a user with the payout right logs in, is shown what the machine held around
/// the call and says what the customer paid (the whole amount, or an amount typed at
/// `askPaid`), and only that is booked. True when the send goes on: no word was awaited, or the
/// word leaves something to charge or change to pay out. Throws DatabaseError.
bool wordAtEnviar(std::int32_t idQZ, const AmountPrompt& askPaid);

enum class WordAtTheRegister {
  Booked,    // the word is booked: the register must be filled again
  Refused,   // the word is not given here, or is given already; the cashier was told
  Declined,  // the user gave no word, or one the rule does not take
};

/// At the incidents register, on the incident of `call`: an order still queued takes its word
/// at Enviar, and a call already confirmed takes none, both told; otherwise a user with the
/// payout right says what the machine moved (the whole amount, or amounts typed at
/// `askMoved`), and only that is booked. A count of a cash box's call is then told: what it
/// recorded, the closing made or none. Throws DatabaseError.
WordAtTheRegister wordAtTheRegister(const JournalEntry& call, const AmountPrompt& askMoved);

}  // namespace monitor
