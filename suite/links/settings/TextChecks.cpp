/*
 * Small text predicates for checking input. The serial test upper-cases each character through
 * unsigned char, so std::toupper never receives a negative value.
 */
#include "suite/links/settings/TextChecks.h"

#include <cctype>

namespace {

bool isSerialCharacter(char c, bool first) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F')) return true;
  return first && std::string_view("MSZKRW").find(upper) != std::string_view::npos;
}

}  // namespace

bool IsValidMachineSerial(std::string_view serial) {
  // Only the first four characters are judged: "m1a2-anything" passes, while "1A2" and "G123"
  // fail.
  if (serial.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!isSerialCharacter(serial[i], i == 0)) return false;
  }
  return true;
}

bool isAsciiLetterOrDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool containsText(const wxString& text, const wxString& part) { return text.Find(part) != wxNOT_FOUND; }
