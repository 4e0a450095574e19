#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <wx/string.h>

// Bytes from the controller, traces and day logs are Windows-1252. These conversions are
// explicit so that no text ever passes through the current locale's conversion, which turns
// bytes it cannot read into an empty string.
namespace platform {

/// Every byte becomes one character; the five bytes Windows-1252 leaves undefined map to
/// the C1 controls of the same value, as Windows itself reads them.
wxString fromCp1252(std::string_view bytes);

/// Characters Windows-1252 cannot hold become '?'.
std::string toCp1252(const wxString& text);

/// The same conversions between Windows-1252 bytes and UTF-8 bytes.
std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8);

/// Appends one code point as UTF-8; a surrogate or a number above U+10FFFF, which have no
/// UTF-8 form, becomes U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

/// The length of the well-formed UTF-8 character (RFC 3629: no overlong form, no surrogate,
/// nothing above U+10FFFF) that starts at `pos`, its code point going to `codePoint`; 0 when
/// the bytes there start none.
std::size_t readUtf8Character(std::string_view bytes, std::size_t pos, char32_t& codePoint);

/// True when the bytes form well-formed UTF-8 (RFC 3629).
bool isValidUtf8(std::string_view bytes);

/// UTF-8 bytes when they are valid, else the bytes read as Windows-1252.
wxString fromUtf8OrCp1252(std::string_view bytes);

/// The same reading, as UTF-8 bytes.
std::string utf8FromUtf8OrCp1252(std::string_view bytes);

/// A path as the technician reads it: its bytes as UTF-8, each byte that starts no
/// well-formed character shown as U+FFFD, whatever the locale says.
wxString pathText(const std::filesystem::path& path);

/// A path as a text field holds it: its bytes read as UTF-8, each byte that starts no
/// well-formed character kept as a character of its own (U+100000 plus the byte, the mapping
/// wxWidgets gives file names), so that the field gives the same bytes back, whatever the
/// locale reads, however the technician edits the rest of it.
wxString pathFieldText(std::string_view path);

/// The bytes a field's text names (pathFieldText's bytes; UTF-8 for what was typed).
std::string pathOfFieldText(const wxString& text);

}  // namespace platform
