#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/machine/MachineHoldings.h"

// The machine's balance from its level lists: change and cash box, coins (200 minor units or
// less) and notes.
namespace modTessivane {

/// The balance that the selection names, in minor units: 0 everything (cash box, then
/// change), 1 change, 2 change coins, 3 change notes, 4 cash box, 5 cash-box coins, 6 cash-box
/// notes; any other selection 0 without a machine call. 0 while not connected. A failed
/// change reading with an error code is shown; a reading that cannot be made sense of (a
/// level that is no number, too few denominations, a sum beyond 32 bits, a failing call) is
/// shown and gives 0. `tag` names the reading for its caller only.
std::int32_t ObtenerSaldo(const std::string& tag, std::int32_t selection);

/// A balance read: what the selection sums, and whether every reading it needed was made and
/// made sense of (an exit balance is stored only from such a one).
struct BalanceReading {
  std::int32_t balance = 0;
  bool complete = false;
};

/// The reading behind ObtenerSaldo and ObtenerSaldoCompleto, for a caller that books its
/// balance and keeps it whole as well.
BalanceReading balanceReading(std::int32_t selection);

/// The same reading, but only when it is complete: nothing while not connected, when a
/// GetLevels it needed failed, or when the reading failed.
std::optional<std::int32_t> ObtenerSaldoCompleto(const std::string& tag, std::int32_t selection);

/// What the machine holds now, change and cash box, read as the balance is but silently:
/// nothing while not connected or when either reading fails or cannot be made sense of.
std::optional<monitor::MachineHoldings> machineHoldings();

}  // namespace modTessivane
