#include "monitor/foundation/Utf8Text.h"

#include "platform/Cp1252.h"

namespace monitor {

namespace {

// Length of the character that starts at `pos`: 1 for ASCII and for any byte that does
// not start a complete sequence.
std::size_t characterLength(std::string_view text, std::size_t pos) {
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
  if (length == 1 || pos + length > text.size()) return 1;
  for (std::size_t i = pos + 1; i < pos + length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string firstCharacters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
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
    const std::size_t length = characterLength(text, pos);
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    char32_t c = length == 1 ? (lead < 0x80 ? lead : 0xFFFD) : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    characters += c;
    pos += length;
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
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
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
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

}  // namespace monitor
