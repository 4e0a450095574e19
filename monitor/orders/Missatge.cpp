/*
 * Turns a till's request text into a Missatge. readMissatge converts the text from Windows-1252 to
 * UTF-8, splits it at '|', and fills the fields present in order, cutting text fields to 50
 * characters. The amount goes through readOrderAmount, which refuses anything but whole minor
 * units, while IDcaja falls back to 0.
 */
#include "monitor/orders/Missatge.h"

#include <limits>
#include <vector>

#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Utf8Text.h"
#include "platform/Cp1252.h"

namespace {

constexpr std::size_t kTextField = 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string cut(const std::string& text) { return monitor::firstCharacters(text, kTextField); }

}  // namespace

std::optional<std::int32_t> readOrderAmount(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  // Trims trailing blanks; find_last_not_of cannot return npos here because a non-blank was found
  // above.
  field = field.substr(first, field.find_last_not_of(' ') - first + 1);
  bool negative = false;
  if (field.front() == '+' || field.front() == '-') {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  std::int64_t value = 0;
  std::size_t position = 0;
  for (; position < field.size() && isDigit(field[position]); ++position) {
    value = value * 10 + (field[position] - '0');
    // The check runs after each digit, so the int64 never overflows: "2147483648" is refused at
    // its last digit, and so is "-2147483648", since only the magnitude is checked.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  // A sign with no digits, or a field such as ".00", gives nothing.
  if (position == 0) return std::nullopt;
  // A till that writes decimals of a whole minor unit writes one or two zeros after the
  // separator; three digits after it are a thousands group ("1.000"), never one unit.
  const std::string_view decimals = field.substr(position);
  // "12,00" gives 12; "12.50" and "1.000" leave ".50" and ".000" and are refused.
  if (!decimals.empty() && decimals != ".0" && decimals != ".00" && decimals != ",0" && decimals != ",00") {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<Missatge> readMissatge(std::string_view received, std::int16_t canal) {
  const std::vector<std::string> fields = monitor::splitAt(platform::cp1252ToUtf8(received), '|');
  if (fields.size() < 2) return std::nullopt;
  Missatge request;
  request.Canal = canal;
  request.Comanda = fields[0];
  request.ID1 = cut(fields[1]);
  if (fields.size() > 2) {
    const std::optional<std::int32_t> amount = readOrderAmount(fields[2]);
    // A missing amount field leaves Import 0 and BigAmount false; a present one that fails to
    // parse, even non-numeric text, gives Import 0 with BigAmount true.
    request.Import = amount.value_or(0);
    request.BigAmount = !amount;
  }
  if (fields.size() > 3) request.ID2 = cut(fields[3]);
  if (fields.size() > 4) {
    request.IDcaja = static_cast<std::int32_t>(
        monitor::parseRoundedNumber(fields[4], std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max())
            .value_or(0));
  }
  if (fields.size() > 5) request.Terminal = cut(fields[5]);
  if (fields.size() > 6) request.Vendedor = cut(fields[6]);
  if (fields.size() > 7) request.Formapago = cut(fields[7]);
  return request;
}
