#pragma once

#include <cstdint>
#include <string>

// The box ahead of a call that pays money out of the machine: it names what the machine pays,
// and Return and Escape press its Cancelar, so money leaves only on a yes given on purpose.
namespace modTessivane {

/// The answer of the box's Aceptar.
inline constexpr int kPayoutAccepted = 4;

/// The line of the box ahead of a call that moves `rest` (below 0: pays it out) that names what
/// the machine pays out once Aceptar is pressed; empty when the call takes money in.
std::string payoutLine(std::int64_t rest);

/// The style of that box: Aceptar and Cancelar, Cancelar the default ahead of a payout.
int payoutBoxStyle(std::int64_t rest);

}  // namespace modTessivane
