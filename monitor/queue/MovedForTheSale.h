#pragma once

#include <cstdint>
#include <string>

// What the machine moved for the sale a queued order serves. The incidents register queues its
// resend of a row for what that row's sale had still to move: what the machine took of the
// customer (or paid out to them) for the sale before is held by the rows the resend sends back,
// not by the resend's own credit. A manual charge's rest is its charge's, as a sale's is.
namespace modTessivane {

/// What the machine moved for a queued order's sale, its earlier rows' included.
struct MovedForTheSale {
  std::int64_t importe = 0;  // the sale's whole amount: the order's, and what its earlier rows moved of it
  std::int64_t moved = 0;    // above 0 the customer's money the machine holds for it, below 0 what it paid them
  std::string ticket;        // the order as the queue and the registers name it
};

/// What the machine moved for the sale the queued order `idQZ` serves: its own credit and, for the
/// incidents register's resend of a row, what the sends of that row's order moved (a cashier's
/// operation's row, what it moved, and the rows of the call it finished once a lost link came
/// back), followed link by link; an earlier version's resend, which
/// kept no link, is followed by its name among that version's rows. Nothing when the order is not
/// queued. Throws DatabaseError.
MovedForTheSale movedForTheSale(std::int32_t idQZ);

}  // namespace modTessivane
