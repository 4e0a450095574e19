#pragma once

#include <string>
#include <vector>

#include "monitor/queue/MachineJournal.h"

// What the machine moved, or may have moved, that the books do not hold yet: a cash period is
// never closed over it, or that money would land in no period, or in the wrong one.

/// One such move, as the cashier is told of it.
struct UnbookedMove {
  std::string what;  // the operation, its order or orders, and its amount
  std::string todo;  // what books it
};

/// Every call not settled yet (running, held for its recording, or waiting for the machine to
/// be read) and every interrupted call waiting for a user's word on what moved, oldest first.
/// Throws DatabaseError.
std::vector<UnbookedMove> unbookedMoves();

/// An interrupted call waiting for a user's word, as the cashier is told of it: where the word
/// is given (at Enviar while one of its orders is queued, else at the incidents register).
/// Throws DatabaseError.
UnbookedMove awaitingWord(const monitor::JournalEntry& call);

/// The moves as the cashier reads them: a line each, what waits and what to do.
std::string listedMoves(const std::vector<UnbookedMove>& moves);

/// Tells the cashier, when some move is not booked, that the period cannot be closed and what
/// waits, and writes it to the day log; true when nothing waits and it may be. Throws
/// DatabaseError.
bool periodMayClose();
