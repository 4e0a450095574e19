/*
 * Splits a text at one separator into fields held in the record's own buffer, and reads fields as
 * numbers the way atoi and strtoul would. Split stores each field as start and end offsets into
 * that copy, so field returns views that stay valid only while the record lives and is not split
 * again. The number readers all go through readDigits, which saturates instead of overflowing.
 */
#include "suite/links/machine/FieldRecord.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/Cp1252.h"

namespace {

struct Digits {
  bool negative = false;
  std::uint64_t value = 0;  // saturates well above 32 bits
};

// Leading blanks, an optional sign, then decimal digits up to the first other character.
Digits readDigits(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  Digits digits;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) digits.negative = text[pos++] == '-';
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    // Capping at 2^40 after each digit keeps value * 10 from overflowing 64 bits however many
    // digits follow, and stays above every 32-bit result the callers clamp to.
    digits.value = std::min<std::uint64_t>(digits.value * 10 + static_cast<unsigned>(text[pos] - '0'), 1ULL << 40);
  }
  return digits;
}

}  // namespace

void FieldRecord::Split(std::string_view text, char separator) {
  // With no zero byte, find gives npos and the whole text stays.
  text = text.substr(0, text.find('\0'));
  if (text.size() > kLongestText) return;
  text.copy(copy_.data(), text.size());
  size_ = static_cast<std::uint16_t>(text.size());
  count_ = 1;
  start_[0] = 0;
  const char* const begin = copy_.data();
  for (const char* at = begin; count_ < kMostFields;) {
    // Searches only the bytes after the last separator. Once count_ reaches kMostFields the loop
    // stops, so the last field keeps any further separators.
    at = static_cast<const char*>(std::memchr(at, separator, size_ - static_cast<std::size_t>(at - begin)));
    if (!at) break;
    const auto pos = static_cast<std::uint16_t>(at - begin);
    end_[count_ - 1] = pos;
    start_[count_] = static_cast<std::uint16_t>(pos + 1);
    ++count_;
    ++at;
  }
  // Closes the last field at the text's end: "a,,b" gives the fields "a", "" and "b", and an empty
  // text gives one empty field.
  end_[count_ - 1] = size_;
}

FieldRecord FieldRecord::SplitString(const wxString& text, char separator) {
  return Of(platform::toCp1252(text), separator);
}

FieldRecord FieldRecord::Of(std::string_view text, char separator) {
  FieldRecord record;
  record.Split(text, separator);
  return record;
}

std::string_view FieldRecord::field(std::size_t index) const {
  if (!has(index)) return {};
  return std::string_view(copy_.data() + start_[index], end_[index] - start_[index]);
}

std::uint64_t nonNegativeValue(std::string_view text) {
  const Digits digits = readDigits(text);
  return digits.negative ? 0 : digits.value;
}

int atoiValue(std::string_view text) {
  const Digits digits = readDigits(text);
  constexpr std::uint64_t kLargest = std::numeric_limits<int>::max();
  // A magnitude above INT_MAX clamps to INT_MIN when negative, so "-2147483648" reads as exactly
  // INT_MIN.
  if (digits.negative) return digits.value > kLargest ? std::numeric_limits<int>::min() : -static_cast<int>(digits.value);
  return digits.value > kLargest ? std::numeric_limits<int>::max() : static_cast<int>(digits.value);
}

int FieldRecord::number(std::size_t index) const { return atoiValue(field(index)); }

std::uint32_t FieldRecord::unsignedNumber(std::size_t index) const {
  const Digits digits = readDigits(field(index));
  const std::uint32_t value = digits.value > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<std::uint32_t>(digits.value);
  // Like strtoul, a minus sign wraps the clamped magnitude: "-1" gives 0xFFFFFFFF.
  return digits.negative ? static_cast<std::uint32_t>(0U - value) : value;
}
