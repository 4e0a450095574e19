/*
 * Works on UTF-8 texts character by character through the platform's decoder. A byte that starts
 * no well-formed character counts as a character of its own, so counting, cutting and conversion
 * always advance and never split a valid character. Byte-level helpers replace, split, upper-case
 * ASCII and join lines.
 */
#include "monitor/foundation/Utf8Text.h"

#include <algorithm>

#include "platform/Cp1252.h"

namespace monitor {

namespace {

// Length of the character that starts at `pos`: 1 for ASCII and for any byte that does
// not start a well-formed UTF-8 character.
std::size_t characterLength(std::string_view text, std::size_t pos) {
  char32_t ignored;
  // The decoder gives 0 for a malformed start, and max turns that into one byte, so every loop
  // over the text advances.
  return std::max<std::size_t>(platform::readUtf8Character(text, pos, ignored), 1);
}

}  // namespace

std::string firstCharacters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  // The loop stops at the end of the text, so a count beyond it returns the whole text. For
  // example, "añb" with count 2 gives the three bytes of "añ".
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) pos += characterLength(text, pos);
  return std::string(text.substr(0, pos));
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) pos += characterLength(text, pos);
  return count;
}

std::u32string toCodePoints(std::string_view text) {
  std::u32string characters;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c;
    const std::size_t length = platform::readUtf8Character(text, pos, c);
    // A length of 0 marks a malformed byte, which becomes one U+FFFD.
    characters += length > 0 ? c : 0xFFFD;
    pos += std::max<std::size_t>(length, 1);
  }
  return characters;
}

std::string fromCodePoints(std::u32string_view characters) {
  std::string text;
  for (char32_t c : characters) platform::appendUtf8(text, c);
  return text;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::string replaced;
  std::size_t copied = 0;
  // The search resumes after the last replacement, so an inserted `to` is never searched again.
  // For example, "aaa" with "aa" replaced by "b" gives "ba".
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, copied)) {
    replaced.append(text, copied, pos - copied).append(to);
    copied = pos + from.size();
  }
  // Nothing matched, so the text is returned without building a copy; a match at position 0 still
  // moves copied past 0.
  if (copied == 0) return text;
  return replaced.append(text, copied, std::string::npos);
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
    parts.push_back(text.substr(start, found - start));
    start = found + 1;
  }
  // The part after the last separator is always added, so an empty text gives one empty part and
  // "a," gives "a" and "".
  parts.push_back(text.substr(start));
  return parts;
}

std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string singleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair becomes one blank, not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

}  // namespace monitor
