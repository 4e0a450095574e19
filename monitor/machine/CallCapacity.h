#pragma once

#include <cstdint>
#include <string>

namespace monitor {

/// The most one machine call carries, each way: amounts cross the machine's interface as 32
/// bits of minor units.
inline constexpr std::int64_t kMostACallCarries = 2147483647;

/// Whether a call can carry `amount` (minor units, either way).
inline bool aCallCarries(std::int64_t amount) { return amount >= -kMostACallCarries && amount <= kMostACallCarries; }

/// Why an amount beyond what a call carries is refused: the amount, and the most a call moves.
std::string beyondWhatACallCarries(std::int64_t amount);

}  // namespace monitor
