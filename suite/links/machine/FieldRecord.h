#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

/// The text's decimal value as the C library's atoi reads it (leading blanks, a sign, digits
/// up to the first other character; 0 when there are none), held within the range of int.
int atoiValue(std::string_view text);

/// The text's decimal value read the same way but never negative: a text with a '-' sign,
/// or without digits, reads as 0. Held well above 32 bits, so a product with it can be
/// checked against 32 bits.
std::uint64_t nonNegativeValue(std::string_view text);

/// A text split at one separator into at most 63 fields. Field 62 keeps the rest of a text
/// with more separators; a text of 256 characters or more is not split at all. Absent
/// fields read as an empty text or as 0.
class FieldRecord {
 public:
  static constexpr std::size_t kLongestText = 255;
  static constexpr std::size_t kMostFields = 63;

  /// Splits the text up to its first zero byte; too long a text leaves the record as it was.
  void Split(std::string_view text, char separator);
  /// Splits a toolkit string, read as Windows-1252 bytes.
  static FieldRecord SplitString(const wxString& text, char separator);
  /// A fresh record holding the split text.
  static FieldRecord Of(std::string_view text, char separator);

  std::size_t count() const { return count_; }
  bool has(std::size_t index) const { return index < count_; }
  /// Field `index`, or "" when absent.
  std::string_view field(std::size_t index) const;
  std::string text(std::size_t index) const { return std::string(field(index)); }
  /// The field's decimal value as the C library's atoi reads it; 0 when absent.
  int number(std::size_t index) const;
  /// The field's value as strtoul reads it into 32 bits; 0 when absent.
  std::uint32_t unsignedNumber(std::size_t index) const;

 private:
  // A private copy held in place: logs are split line by line, and an allocation per line
  // would cost more than the split. The arrays are not cleared: only the first `size_`
  // characters and `count_` fields are ever read, and clearing them cost more than the split.
  std::array<char, kLongestText> copy_;
  std::uint16_t size_ = 0;
  std::uint8_t count_ = 0;
  std::array<std::uint16_t, kMostFields> start_;
  std::array<std::uint16_t, kMostFields> end_;
};
