#pragma once

#include <string_view>

#include <wx/string.h>

/// The first four characters have the form of a machine serial: digits and A to F anywhere,
/// and M, S, Z, K, R or W at the first place; lower-case letters count as upper-case.
bool IsValidMachineSerial(std::string_view serial);

/// 0 to 9, A to Z or a to z; any other character, accented letters included, is not.
bool isAsciiLetterOrDigit(char32_t c);

/// The part occurs in the text; letter case matters.
bool containsText(const wxString& text, const wxString& part);
