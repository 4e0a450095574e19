#pragma once

#include <string>

#include "monitor/orders/GroupedCharges.h"

/// Where a till's sale stands, as its till is told and as the incidents register weighs a
/// resend of one of its rows: read by its ID1 from the rows as they stand now. A sale the
/// incidents register sent back stands where its resend, queued under "ID1/ID2", stands. The
/// program's own rows are never a till's sale; ID1s compare without regard to letter case, on
/// the tables' ID1 indexes. Called on the user-interface thread, on the program's connection.
class OrderState {
 public:
  /// A reader that asks `groupedCharges`, which outlives it, for the state of a grouped charge.
  explicit OrderState(const GroupedCharges& groupedCharges) : groupedCharges_(groupedCharges) {}

  /// The state of the sale `id1`: "NOT FOUND"; "PENDING" while it is queued and its latest
  /// processed record is not "OK"; else the estado of its latest processed record ("OK" once
  /// charged); for a sale a grouped charge closed, or left queued as manual after charging it,
  /// the state of that grouped charge. Once sent back, the state of its resend, where that is
  /// found. A grouped charge's name is no sale ("NOT FOUND"). Throws DatabaseError.
  std::string of(const std::string& id1) const;

 private:
  std::string ofItsOwnRows(const std::string& id1) const;

  const GroupedCharges& groupedCharges_;
};
