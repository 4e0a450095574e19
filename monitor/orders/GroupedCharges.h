#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What the order store asks of the grouped charges, which the operations above it make and
/// book: an order a grouped charge covers has that charge's state.
class GroupedCharges {
 public:
  virtual ~GroupedCharges() = default;

  /// The state of the latest grouped charge that covers the order queued as `queueId`:
  /// "PENDING" while its call is not settled, else the estado of the rows that book it ("OK"
  /// when one of them is); none when no grouped charge booked or awaits it.
  virtual std::optional<std::string> stateOf(std::int32_t queueId) const = 0;
};
