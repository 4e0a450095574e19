#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string>

// The four parts of the machine's content that the cash box reads: coins and notes of the
// change (the recyclers) and of the cash box (the drawers that collect the money).

/// Selections of modTessivane::ObtenerSaldo naming one part each.
namespace selection {
inline constexpr std::int32_t kEverything = 0;
inline constexpr std::int32_t kChange = 1;
inline constexpr std::int32_t kChangeCoins = 2;
inline constexpr std::int32_t kChangeNotes = 3;
inline constexpr std::int32_t kCashBoxCoins = 5;
inline constexpr std::int32_t kCashBoxNotes = 6;
}  // namespace selection

struct MachineLevels {
  std::int64_t cambioMonedas = 0;
  std::int64_t cambioBilletes = 0;
  std::int64_t cbMonedas = 0;
  std::int64_t cbBilletes = 0;

  std::int64_t coins() const { return cambioMonedas + cbMonedas; }
  std::int64_t notes() const { return cambioBilletes + cbBilletes; }
  std::int64_t total() const { return coins() + notes(); }

  /// The part one of the four selections names.
  std::int64_t& part(std::int32_t selection);
};

/// Reads the four parts, one ObtenerSaldo each, in the order given. Nothing as soon as one
/// cannot be read whole (not connected, a refused or senseless reading): a failed reading is
/// never taken for an empty machine.
std::optional<MachineLevels> readLevels(const std::string& tag, std::span<const std::int32_t> order);

/// The order of the levels read before a closing or a control: change coins, cash-box coins,
/// change notes, cash-box notes.
inline constexpr std::array<std::int32_t, 4> kLevelsBefore = {
    selection::kChangeCoins, selection::kCashBoxCoins, selection::kChangeNotes, selection::kCashBoxNotes};
/// The order of the levels read after it: change notes, change coins, cash-box notes,
/// cash-box coins.
inline constexpr std::array<std::int32_t, 4> kLevelsAfter = {
    selection::kChangeNotes, selection::kChangeCoins, selection::kCashBoxNotes, selection::kCashBoxCoins};
