/*
 * Maps each of the four part selections to its field, and fills a MachineLevels by reading those
 * parts one at a time in the caller's order, giving nothing at the first reading that fails.
 */
#include "monitor/cashbox/MachineLevels.h"

#include <stdexcept>

#include "monitor/machine/MachineBalance.h"

// Only the four part selections are accepted; kEverything, kChange and any other value throw
// invalid_argument.
std::int64_t& MachineLevels::part(std::int32_t which) {
  switch (which) {
    case selection::kChangeCoins:
      return cambioMonedas;
    case selection::kChangeNotes:
      return cambioBilletes;
    case selection::kCashBoxCoins:
      return cbMonedas;
    case selection::kCashBoxNotes:
      return cbBilletes;
    default:
      throw std::invalid_argument("not one of the four parts of the machine's content");
  }
}

std::optional<MachineLevels> readLevels(const std::string& tag, std::span<const std::int32_t> order) {
  MachineLevels levels;
  for (const std::int32_t which : order) {
    const std::optional<std::int32_t> value = modTessivane::ObtenerSaldoCompleto(tag, which);
    if (!value) return std::nullopt;
    levels.part(which) = *value;
  }
  return levels;
}
