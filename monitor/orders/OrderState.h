#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/orders/GroupedCharges.h"

/// Where a till's sale stands, as its till is told and as the incidents register weighs a
/// resend of one of its rows: read by its ID1 from the rows as they stand now. A sale the
/// incidents register sent back stands where its resend stands: queued under "ID1/ID2", a name a
/// till's own sale may hold, the resend is found by the link the register keeps to the row it
/// sent back, and its rows are no other sale's; an earlier version's resend, which has no link,
/// is found by its name. The program's own rows are never a till's sale; ID1s compare without
/// regard to letter case, on the tables' ID1 indexes. Called on the user-interface thread, on
/// the program's connection.
class OrderState {
 public:
  /// A reader that asks `groupedCharges`, which outlives it, for the state of a grouped charge.
  explicit OrderState(const GroupedCharges& groupedCharges) : groupedCharges_(groupedCharges) {}

  /// The state of the sale `id1`: "NOT FOUND"; "PENDING" while it is queued and its latest
  /// processed record is not "OK"; else the estado of its latest processed record ("OK" once
  /// charged); for a sale a grouped charge closed, or left queued as manual after charging it,
  /// the state of that grouped charge. Once sent back, the state of its resend (of the resend's
  /// resend, and so on), where that is found. A grouped charge's name is no sale ("NOT FOUND").
  /// Throws DatabaseError.
  std::string of(const std::string& id1) const;

  /// The ID1 of the till's sale whose money the Procesados row `key` tells of: the row's own,
  /// or, for a row of the incidents register's resend, the sale's it was sent back from; nothing
  /// for the program's own rows and for no row. Throws DatabaseError.
  static std::optional<std::string> saleOfRow(std::int64_t key);

 private:
  struct Rows;

  std::string ofRows(const Rows& rows) const;
  std::string ofTheseRows(const Rows& rows) const;

  const GroupedCharges& groupedCharges_;
};
