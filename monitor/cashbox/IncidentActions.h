#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "monitor/word/WordQuestions.h"

// What the incidents register does to one incident, or to all of them: send it back to the
// payment queue, discard it, or archive every incident of the open period. The incident is
// named by its record's key, never by a cell's text.

enum class ResendOutcome {
  Resent,    // queued, and the incident is "REENVIADO": the window closes
  Refused,   // a check refused it, with its message
  WordBooked,  // a user said what the machine moved in an operation no reading could tell:
               // that is booked, and the register must be filled again
  Declined,  // the cashier said no
  Failed,    // nothing changed; the cashier was told
};

/// Sends the incident back to the queue as a new order built from its record, for what the
/// machine has still to take or pay out of its amount (refused when nothing is left), after the
/// checks and the question; `marcarFila` runs once the cashier has said yes. The queue row and
/// the incident's new state are written in one transaction, or neither. The incident of a
/// cashier's or the cash box's operation that a death cut off and whose move no reading could
/// tell is not sent: a user with the payout right says what the machine moved (the whole
/// amount, or an amount typed at `askMoved`), and only that is booked. Throws DatabaseError
/// after rolling back.
ResendOutcome reenviarIncidencia(std::int64_t idQZ, const std::function<void()>& marcarFila,
                                 const monitor::AmountPrompt& askMoved);

/// Whether the register never sends back a row of this kind, whatever became of its money: an
/// operation of the program's own that no order of a till repeats (a payment, change given or
/// added and its pay-back, a cash box's handover), or a grouped charge by its name, whose orders
/// stayed queued. Its Reenviar takes only a person's word on a call of it that awaits one.
bool kindNeverResent(std::string_view terminal, std::string_view id1, std::int64_t idcaja);

/// Takes the incident off the register's list after the question (an operation that went well
/// is never touched); `marcarFila` runs once the cashier has said yes. An incident whose money
/// waits for a user's word stays, and the cashier is told where to give it. True when it was
/// asked to and the register must be filled again. Throws DatabaseError.
bool descartarIncidencia(std::int64_t idQZ, const std::function<void()>& marcarFila);

/// Archives every incident of the open period, shown or not, after the question, but those
/// whose money waits for a user's word, which the cashier is told of. True when the register
/// must be filled again. Throws DatabaseError.
bool archivarIncidencias();
