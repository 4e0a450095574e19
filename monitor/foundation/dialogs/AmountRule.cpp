/*
 * Reads a typed money amount into whole minor units. Decorations first takes blanks, one sign and
 * one currency symbol off both ends. The rest is split at the first decimal separator: the whole
 * part is checked for thousands grouping, and the fraction loses its trailing zeros. Both digit
 * runs are capped at 15 digits together before they become 64-bit integers, so scaling by the
 * factor cannot overflow before the final 32-bit range check. typedIntoAmount only swaps a typed
 * thousands separator for the decimal separator.
 */
#include "monitor/foundation/dialogs/AmountRule.h"

#include <algorithm>
#include <limits>

namespace monitor {

namespace {

// The blanks an amount may hold: space, tab, no-break space and narrow no-break space.
constexpr std::string_view kBlanks[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF"};

// With at most 15 digits the value stays below 10^15, and the factor is a byte, so 10^15 * 255 ≈
// 2.6e17 is the largest product, well under the int64 limit of about 9.2e18.
constexpr std::size_t kLongestDigits = 15;  // times any factor, far inside 64 bits

bool startsWith(std::string_view text, std::string_view prefix) {
  // An empty prefix never matches, so an empty separator or symbol cannot match everywhere; in
  // wholeDigits it would otherwise match at every position while advancing `pos` by zero.
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return !suffix.empty() && text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Removes the blanks at both ends; a blank inside may be the thousands separator.
std::string_view trimBlanks(std::string_view text) {
  // Passes repeat until one removes nothing, because kinds of blank can alternate: " \t 5" needs a
  // second pass for the leading space that follows the tab.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view blank : kBlanks) {
      if (startsWith(text, blank)) {
        text.remove_prefix(blank.size());
        trimmed = true;
      }
      if (endsWith(text, blank)) {
        text.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the whole part, read from "1.234.567" with its thousands separator in groups
// of three; nothing when the grouping is wrong or a character is neither.
std::optional<std::string> wholeDigits(std::string_view text, std::string_view separator) {
  std::string digits;
  std::size_t groupLength = 0;
  bool grouped = false;
  // `groupLength` counts the digits since the last separator: the first group may hold 1 to 3
  // digits, every later one exactly 3. In "1.234.567", 1 passes, then 234, and the final 567 is
  // checked after the loop.
  for (std::size_t pos = 0; pos < text.size();) {
    if (isDigit(text[pos])) {
      digits += text[pos++];
      ++groupLength;
    } else if (startsWith(text.substr(pos), separator)) {
      // A leading or doubled separator (empty group) is refused, as is "1234.567" (first group of
      // 4) and "1.23.456" (inner group of 2).
      if (groupLength == 0 || (grouped && groupLength != 3) || (!grouped && groupLength > 3)) return std::nullopt;
      grouped = true;
      groupLength = 0;
      pos += separator.size();
    } else {
      return std::nullopt;
    }
  }
  // The last group must be three digits too, so "1.23" fails; a text with no separator may hold
  // any number of digits.
  if (grouped && groupLength != 3) return std::nullopt;
  return digits;
}

std::optional<std::string> fractionDigits(std::string_view text) {
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
  }
  std::string digits(text);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// No overflow check here; amountInMinorUnits caps the digit count before calling it. An empty
// string gives 0.
std::int64_t numberOf(const std::string& digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The text around the number: one sign and one currency symbol, in any order, at either end.
class Decorations {
 public:
  explicit Decorations(std::string_view symbol) : symbol_(symbol) {}

  // Takes what it can off both ends; the number is left.
  std::string_view strip(std::string_view text) {
    // Each pass trims blanks and takes at most one decoration, the sign first. For "12,50 € -" the
    // trailing sign goes, then the symbol, then a pass takes nothing and ends the loop.
    for (bool taken = true; taken;) {
      text = trimBlanks(text);
      taken = takeSign(text) || takeSymbol(text);
    }
    return text;
  }

  bool negative() const { return negative_; }

 private:
  bool takeSign(std::string_view& text) {
    // Only one sign is taken, so "--5" leaves "-5" as the number, which wholeDigits then refuses.
    if (signed_ || text.empty()) return false;
    // The start is tried before the end, so in "-5-" the leading sign is taken. A "+" records a
    // positive sign.
    for (const bool atStart : {true, false}) {
      const char c = atStart ? text.front() : text.back();
      if (c != '-' && c != '+') continue;
      negative_ = c == '-';
      signed_ = true;
      text = atStart ? text.substr(1) : text.substr(0, text.size() - 1);
      return true;
    }
    return false;
  }

  bool takeSymbol(std::string_view& text) {
    if (symbolTaken_) return false;
    if (startsWith(text, symbol_)) {
      text.remove_prefix(symbol_.size());
    } else if (endsWith(text, symbol_)) {
      text.remove_suffix(symbol_.size());
    } else {
      return false;
    }
    symbolTaken_ = true;
    return true;
  }

  std::string_view symbol_;
  bool signed_ = false;
  bool negative_ = false;
  bool symbolTaken_ = false;
};

}  // namespace

std::optional<std::int32_t> amountInMinorUnits(std::string_view text, const MonetaryConventions& conventions,
                                               std::uint8_t factor) {
  // A factor of 0 means 100, as the header says. Being a byte, the factor is at most 255.
  if (factor == 0) factor = 100;
  Decorations decorations(conventions.currencySymbol);
  text = decorations.strip(text);

  // Only the first decimal separator splits the text; a second one ends up in the fraction, which
  // fractionDigits refuses.
  const std::size_t point = text.find(conventions.decimalSeparator);
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + conventions.decimalSeparator.size());
  const std::optional<std::string> wholePart = wholeDigits(whole, conventions.thousandsSeparator);
  const std::optional<std::string> fractionPart = fractionDigits(fraction);
  // A text with neither whole digits nor a fraction text ("", "€", ",") is refused. ",5" is
  // accepted as 50 with factor 100, "5," as 500, and ",00" as 0.
  if (!wholePart || !fractionPart || (wholePart->empty() && fraction.empty())) return std::nullopt;
  // Leading zeros are dropped so they do not count against the cap: "0007" becomes "7", and "000"
  // becomes empty, which numberOf reads as 0.
  const std::string wholeNumber = wholePart->substr(std::min(wholePart->find_first_not_of('0'), wholePart->size()));
  if (wholeNumber.size() + fractionPart->size() > kLongestDigits) return std::nullopt;

  std::int64_t scale = 1;
  for (std::size_t i = 0; i < fractionPart->size(); ++i) scale *= 10;
  const std::int64_t fractionUnits = numberOf(*fractionPart) * factor;
  // A fraction finer than a minor unit is refused. With factor 100, "12,345" gives 345*100 =
  // 34500, and 34500 % 1000 = 500, so it fails. "12,5" gives 500/10 = 50, so the total is 1200 +
  // 50 = 1250.
  if (fractionUnits % scale != 0) return std::nullopt;
  const std::int64_t units = numberOf(wholeNumber) * factor + fractionUnits / scale;
  // The sign is applied before the range check, so "-21474836,48" with factor 100 gives
  // -2147483648, which still fits, while the same digits without the sign do not.
  const std::int64_t amount = decorations.negative() ? -units : units;
  if (amount < std::numeric_limits<std::int32_t>::min() || amount > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(amount);
}

std::string typedIntoAmount(std::string_view typed, const MonetaryConventions& conventions) {
  // Only a typed text equal to the whole separator is swapped. The empty check keeps an empty
  // typed text from matching an empty separator.
  if (!conventions.thousandsSeparator.empty() && typed == conventions.thousandsSeparator) {
    return conventions.decimalSeparator;
  }
  return std::string(typed);
}

}  // namespace monitor
