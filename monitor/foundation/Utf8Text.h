#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts of the monitor are UTF-8; the columns and fields that hold them are sized in
// characters, so cuts count characters and never split one.
namespace monitor {

/// The first `count` characters of a UTF-8 text (a byte that starts no well-formed character
/// by RFC 3629, such as an overlong form, a surrogate or a lead byte F5 to FF, counts as one).
std::string firstCharacters(std::string_view text, std::size_t count);

/// The number of characters of a UTF-8 text, counted as firstCharacters counts them.
std::size_t characterCount(std::string_view text);

/// Replaces every occurrence of `from` by `to`, left to right, in one pass.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

/// The characters of a UTF-8 text; a byte that starts no well-formed character becomes U+FFFD.
std::u32string toCodePoints(std::string_view text);

/// The UTF-8 text of the characters.
std::string fromCodePoints(std::u32string_view characters);

/// Upper-cases the ASCII letters only.
std::string asciiUpper(std::string_view text);

/// The parts of a text between its separators: one more than there are separators.
std::vector<std::string> splitAt(const std::string& text, char separator);

/// The text on one line: each line break in it (CR LF, CR or LF) becomes one blank.
std::string singleLine(std::string_view text);

}  // namespace monitor
