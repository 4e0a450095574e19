#include "suite/devlogs/TraceText.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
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
  std::int64_t value = 0;
  for (; pos < text.size() && digitValue(text[pos]) < base; ++pos) {
    const int digit = digitValue(text[pos]);
    value = value > (kLargest - digit) / base ? kLargest : value * base + digit;
  }
  return negative ? -value : value;
}

// One field of the time stamp: a decimal number at `column`, one leading '0' passed over.
std::int64_t timeField(std::string_view line, std::size_t column) {
  if (column >= line.size()) return 0;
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
  for (std::size_t pos = 0; pos + 3 < line.size(); ++pos) {
    if (line[pos] != '0' || line[pos + 1] != 'x') continue;
    const int high = digitValue(line[pos + 2]);
    const int low = digitValue(line[pos + 3]);
    if (high >= 16 || low >= 16) continue;
    record.append(static_cast<std::uint8_t>(high * 16 + low));
    pos += 3;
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

bool BeginsWithDigit(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }
