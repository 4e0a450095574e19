/*
 * Checks the shape of a settings text by hand before converting it in the "C" locale, then
 * optionally rounds it and checks its bounds. The shape check only lets blanks, one sign, digits
 * and one point through, so exponents and hex text never reach the conversion.
 */
#include "monitor/foundation/NumberText.h"

#include <cmath>
#include <string>

#include "platform/CLocaleFormat.h"

namespace monitor {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, an optional sign, digits with at most one decimal point (at least one digit),
// blanks.
bool isPlainNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  bool digits = false;
  bool point = false;
  // The loop stops at the first blank and trailing blanks are skipped after it, so "1 2" fails:
  // pos stops at the '2', short of the end.
  for (; pos < text.size() && !isBlank(text[pos]); ++pos) {
    if (isDigit(text[pos])) {
      digits = true;
    } else if (text[pos] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return digits && pos == text.size();
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
  if (!isPlainNumber(text)) return std::nullopt;
  return platform::parseDoubleC(std::string(text));
}

std::optional<long> parseRoundedNumber(std::string_view text, long minimum, long maximum) {
  const std::optional<double> number = parseNumber(text);
  if (!number) return std::nullopt;
  // For example, "2.5" gives 2 and "3.5" gives 4.
  const double rounded = std::nearbyint(*number);  // the default rounding: half to even
  // The bounds are checked after rounding, so 10.4 passes a maximum of 10 while 10.6 becomes 11
  // and fails.
  if (rounded < static_cast<double>(minimum) || rounded > static_cast<double>(maximum)) return std::nullopt;
  return static_cast<long>(rounded);
}

}  // namespace monitor
