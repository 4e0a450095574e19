#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The pieces of a mail header that RFC 5322 and RFC 2047 shape: addresses, the date, the
// message's identifier and texts beyond ASCII.

/// Whether the text is one mail address as SMTP carries it without extensions: a local part
/// of ASCII atoms joined by single dots, "@", and a domain of labels of letters, digits and
/// inner hyphens joined by dots. A display name, a blank, a control character, a letter
/// beyond ASCII or a second address makes it none.
bool IsSingleAddress(std::string_view text);

/// The date of a mail header for that moment in local time, with its offset from UTC:
/// "Fri, 13 Dec 2024 20:51:07 +0100", the day and month in English whatever the locale.
std::string HeaderDate(std::time_t when);

/// A new message identifier: "<" 32 random hexadecimal digits "@" the domain of `mailbox`
/// (a single address) ">".
std::string NewMessageId(std::string_view mailbox);

/// The text as a header carries it: unchanged when it is printable ASCII, else as RFC 2047
/// encoded words (UTF-8, base64) of whole characters, each line of them short enough for a
/// header line of at most 76 characters, joined by folding line breaks.
std::string HeaderText(std::string_view text);
