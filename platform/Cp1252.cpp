/*
 * Converts text between Windows-1252 bytes, UTF-8 bytes and wxString one code point at a time,
 * never through the locale. A fixed table covers bytes 0x80 to 0x9F, and every other byte is its
 * own code point. A hand-written UTF-8 reader and writer check and build the multibyte forms.
 * Paths are handled in two ways: for display, bad bytes become U+FFFD; for editable fields, a
 * wxWidgets UTF-8 converter keeps each bad byte as a private-use character so the bytes come back
 * unchanged.
 */
#include "platform/Cp1252.h"

#include <array>

#include <wx/strconv.h>

namespace platform {

namespace {

// Code points of bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// The reverse lookup: ASCII and 0xA0 to 0xFF map to themselves, and a table entry maps to its
// index plus 0x80 (U+20AC gives 0x80). Anything else, including U+0080, gives '?'.
char byteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

// pos must be below bytes.size(). The lead byte sets the length and its payload bits, and each
// continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 with length 2. A stray
// continuation byte, a cut-off sequence, an overlong form (C0 80 decodes to 0, below the minimum
// 0x80), a surrogate or a value past U+10FFFF all return 0.
std::size_t readUtf8Character(std::string_view bytes, std::size_t pos, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(pos + i) & 0x3F);
  }
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;  // no UTF-8 form exists for these
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

wxString fromCp1252(std::string_view bytes) {
  std::wstring wide;  // wchar_t holds a whole code point on Linux
  wide.reserve(bytes.size());
  for (unsigned char byte : bytes) wide += static_cast<wchar_t>(codePointOf(byte));
  return wxString(wide);
}

std::string toCp1252(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxUniChar c : text) out += byteOf(c.GetValue());
  return out;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char byte : bytes) appendUtf8(out, codePointOf(byte));
  return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Each malformed byte becomes one '?' and is skipped by itself, so the next byte can still start
  // a character.
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c;
    const std::size_t used = readUtf8Character(utf8, pos, c);
    out += used ? byteOf(c) : '?';
    pos += used ? used : 1;
  }
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  char32_t ignored;
  // An empty input counts as valid.
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t used = readUtf8Character(bytes, pos, ignored);
    if (used == 0) return false;
    pos += used;
  }
  return true;
}

wxString fromUtf8OrCp1252(std::string_view bytes) {
  if (isValidUtf8(bytes)) return wxString::FromUTF8(bytes.data(), bytes.size());
  return fromCp1252(bytes);
}

std::string utf8FromUtf8OrCp1252(std::string_view bytes) {
  return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

wxString pathText(const std::filesystem::path& path) {
  const std::string_view bytes = path.native();
  std::string utf8;
  utf8.reserve(bytes.size());
  // Recovers byte by byte as utf8ToCp1252 does, but each bad byte becomes U+FFFD, so the text
  // given to FromUTF8 is always valid UTF-8.
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t c;
    const std::size_t used = readUtf8Character(bytes, pos, c);
    if (used == 0) c = 0xFFFD;
    appendUtf8(utf8, c);
    pos += used ? used : 1;
  }
  return wxString::FromUTF8(utf8);
}

namespace {

// Both directions share one converter, so bytes that reading maps to private-use characters map
// back to the same bytes on writing.
const wxMBConvUTF8& fieldPathConversion() {
  static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conversion;
}

}  // namespace

wxString pathFieldText(std::string_view path) { return wxString(path.data(), fieldPathConversion(), path.size()); }

std::string pathOfFieldText(const wxString& text) {
  const wxScopedCharBuffer bytes = text.mb_str(fieldPathConversion());
  return std::string(bytes.data(), bytes.length());
}

}  // namespace platform
