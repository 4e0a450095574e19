#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;

/// The orders whose money an incident tells of, and whether another row moved that money or will,
/// as every version of the program wrote its rows. An incident's orders are those its call
/// served: the queued order its row names (a queue send's incident, a cancelled order's row), or,
/// for a row that names none, what the journal's row of the call that booked it served: a single
/// order's charge, or a grouped charge's orders, however many. A till's sale is followed besides
/// where its till is told it stands (OrderState), its resend from the register included: a row
/// of that resend serves the sale it was sent back from, whatever its name. A cashier's call,
/// which serves no order, is followed by the calls the program made to finish it once a lost
/// link came back, whose rows continue its row (reenvioDe).
class IncidentOrders {
 public:
  /// Where the incident's money stands.
  enum class Money {
    Free,       // no other row moved it or will: its order left the queue as it left it, or it
                // has none
    Queued,     // an order that will take it is still queued
    Taken,      // an order took it since: charged alone, in a group, by a group's rest, or closed
                // by a grouped charge that charged it
    Resent,     // another row of its order went back to the queue, as an order that takes it
    MovedSince, // its order moved money after it, so what it has still to move is no longer
                // what its order had left when it left the queue
    OwedBack,   // its order was cancelled and what it had taken is owed back to its customer,
                // paid out by an order of the program's own
    Finished,   // a cashier's call a lost link cut short, which the program finished itself once
                // the link came back: nothing of it is left to move
    Unbooked,   // the program went on with such a call, and what that moved is not booked yet
  };

  /// The row by which its order left the queue with what it had taken owed back (the cancel),
  /// and the order of the program's own that pays that out.
  struct OwedBackBy {
    std::int64_t telling = 0;
    std::int32_t carrier = 0;
  };

  /// The orders of the Procesados row `key`; nothing when there is no such row. Throws
  /// DatabaseError.
  static std::optional<IncidentOrders> of(Database& database, std::int64_t key);

  /// The incident is a grouped charge's, however many orders it covered.
  bool grouped() const { return grouped_; }

  /// Where the incident's money stands now. Throws DatabaseError.
  Money money() const;

  /// When its money is owed back (Money::OwedBack), the cancel that owes it and its carrier;
  /// nothing otherwise. Throws DatabaseError.
  std::optional<OwedBackBy> owedBack() const;

 private:
  // The row by which an order left the queue untaken: its key, what the order had left, and the
  // order that pays back what it had taken (0 for none).
  struct Departure {
    std::int64_t key = 0;
    std::int64_t owed = 0;
    std::int32_t carrier = 0;
  };

  IncidentOrders(Database& database, std::int64_t key) : database_(database), key_(key) {}

  bool queued() const;
  bool taken() const;
  std::string saleState() const;
  std::optional<Departure> departure() const;
  bool anotherRowResent(const Departure& departure) const;
  Money continued() const;

  Database& database_;
  std::int64_t key_;
  std::int64_t rest_ = 0;  // what the incident has still to move: its amount less what it moved
  bool grouped_ = false;
  std::vector<std::int64_t> orders_;  // queue keys
  std::string sale_;  // a till's sale: its ID1; empty for the program's own rows
  bool settled_ = false;  // the incident reads settled (CONFIRMADO)
};
