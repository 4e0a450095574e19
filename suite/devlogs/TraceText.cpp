#include "suite/devlogs/TraceText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Each character's value as a hexadecimal digit, 99 for a character that is none: one look-up
// per character of a trace's numbers.
constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(99);
  for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  return values;
}();

int digitValue(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

// The largest value to which any digit of the base can be added without overflowing: numbers
// below it, nearly all of a trace's, need no division to be checked.
constexpr std::int64_t safeLimit(int base) {
  switch (base) {
    case 16:
      return (kLargest - 15) / 16;
    case 10:
      return (kLargest - 9) / 10;
    default:
      return (kLargest - 7) / 8;
  }
}

// The next value with a digit added, held at kLargest instead of overflowing.
std::int64_t saturatingStep(std::int64_t value, int digit, int base) {
  return value > (kLargest - digit) / base ? kLargest : value * base + digit;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A number as C's scanf reads it: leading blanks, a sign, then digits of `base` (0 picks the
// base from the prefix, as "%i" does). Saturates instead of overflowing; 0 without digits.
std::int64_t readInteger(std::string_view text, int base) {
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (base == 0) {
    base = 10;
    if (pos < text.size() && text[pos] == '0') {
      base = 8;
      const bool hexPrefix = pos + 2 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X');
      if (hexPrefix && digitValue(text[pos + 2]) < 16) {
        base = 16;
        pos += 2;
      }
    }
  }
  const std::int64_t safe = safeLimit(base);
  std::int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = digitValue(text[pos]);
    if (digit >= base) break;
    value = value <= safe ? value * base + digit : saturatingStep(value, digit, base);
  }
  return negative ? -value : value;
}

bool isDecimal(char c) { return c >= '0' && c <= '9'; }

// One field of the time stamp: a decimal number at `column`, one leading '0' passed over. Two
// digits and a separator, as nearly every stamp has, read directly.
std::int64_t timeField(std::string_view line, std::size_t column) {
  if (column >= line.size()) return 0;
  if (column + 2 < line.size() && isDecimal(line[column]) && isDecimal(line[column + 1]) &&
      !isDecimal(line[column + 2])) {
    return (line[column] - '0') * 10 + (line[column + 1] - '0');
  }
  if (line[column] == '0') ++column;
  return readInteger(line.substr(column), 10);
}

}  // namespace

void ParseTimeOfDay(TraceRecord& record, std::string_view line) {
  // Nonsense stamps wrap around in 32 bits instead of overflowing.
  const auto field = [&line](std::size_t column) { return static_cast<std::uint32_t>(timeField(line, column)); };
  record.seconds = static_cast<std::int32_t>((field(0) * 60 + field(3)) * 60 + field(6));
  record.ticks = static_cast<std::int32_t>(line.size() > 9 ? readInteger(line.substr(9), 0) : 0);
}

void ParseHexBytes(std::string_view line, TraceRecord& record) {
  // A token is found by its 'x', which the time stamp and the words around the tokens do not
  // hold: the search passes the stamp's many zeros without a guess at each of them.
  std::size_t from = 0;  // the first column a token may begin at
  while (from + 3 < line.size()) {
    const auto* x = static_cast<const char*>(std::memchr(line.data() + from + 1, 'x', line.size() - from - 3));
    if (!x) return;
    const auto pos = static_cast<std::size_t>(x - line.data()) - 1;
    const int high = digitValue(line[pos + 2]);
    const int low = digitValue(line[pos + 3]);
    if (line[pos] == '0' && high < 16 && low < 16) {
      record.append(static_cast<std::uint8_t>(high * 16 + low));
      from = pos + 4;
    } else {
      from = pos + 1;
    }
  }
}

void ParseDecimalBytes(std::string_view line, TraceRecord& record) {
  for (std::size_t bracket = line.find('['); bracket != std::string_view::npos; bracket = line.find('[', bracket + 3)) {
    record.append(static_cast<std::uint8_t>(readInteger(line.substr(bracket + 1), 0) & 0xFF));
  }
}

std::uint8_t StatusAfter(std::string_view line, std::string_view mark) {
  const std::size_t at = line.find(mark);
  if (at == std::string_view::npos) return 0;
  const std::size_t after = at + mark.size();
  const char next = after < line.size() ? line[after] : '\0';
  return static_cast<std::uint8_t>(next - '0');
}

TraceRecord TextLineRecord(char kind, std::uint8_t status, std::string_view line, bool decimalTokens) {
  TraceRecord record;
  record.kind = kind;
  record.status = status;
  ParseTimeOfDay(record, line);
  if (decimalTokens) {
    ParseDecimalBytes(line, record);
  } else {
    ParseHexBytes(line, record);
  }
  return record;
}

bool BeginsWithDigit(std::string_view line) { return !line.empty() && isDecimal(line[0]); }
