#pragma once

#include <optional>
#include <string_view>

namespace monitor {

/// A whole number read from a settings text in the "C" locale, as the settings rules read
/// numbers: blanks around it, a sign and a decimal point are accepted, and a fraction rounds
/// to the nearest whole number, a half to the even one. Nothing when the text is empty, is
/// not a number, or lies outside [minimum, maximum].
std::optional<long> parseRoundedNumber(std::string_view text, long minimum, long maximum);

/// The same reading without rounding: the number as written.
std::optional<double> parseNumber(std::string_view text);

}  // namespace monitor
