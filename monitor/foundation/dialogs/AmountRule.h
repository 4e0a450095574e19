#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/foundation/UserLocale.h"

// The one rule that reads a typed amount of money: the amount keypad frmCash accepts at
// "Entrar" exactly the texts its caller then turns into minor units with it.
namespace monitor {

/// The amount a text names, in whole minor units of a currency with `factor` minor units per
/// major unit (0 counts as 100), read with the user's monetary conventions. The text may hold
/// blanks, a sign before or after the number, the currency symbol, thousands separators in
/// groups of three before the decimal separator, and decimals down to a whole minor unit.
/// Nothing when it is not such an amount, when it is finer than a minor unit, or when the
/// result does not fit in 32 bits. Decimal arithmetic throughout, never binary fractions.
std::optional<std::int32_t> amountInMinorUnits(std::string_view text, const MonetaryConventions& conventions,
                                               std::uint8_t factor);

/// What a typed character becomes in the amount box: the thousands separator turns into the
/// decimal separator (where a point groups thousands, a typed point arrives as a comma).
std::string typedIntoAmount(std::string_view typed, const MonetaryConventions& conventions);

}  // namespace monitor
