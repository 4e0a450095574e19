#pragma once

#include <cstdint>
#include <string_view>

#include "suite/devlogs/TraceRecord.h"

// Reading the text form of a trace. A record's line begins with its time of day,
// "hh:mm:ss" at columns 0 to 7, one separator and the tick count from column 9; its bytes
// stand later in the line as "0x" tokens with two hexadecimal digits, or as '[' and a
// number. Lines longer than a record's room keep their first 255 tokens.

/// Sets the record's `seconds` and `ticks` from the line's time stamp.
void ParseTimeOfDay(TraceRecord& record, std::string_view line);

/// Appends the bytes of the line's "0x" tokens (either letter case) to the record's data.
void ParseHexBytes(std::string_view line, TraceRecord& record);

/// Appends the low 8 bits of the number after every '[' (read as C's "%i": 0x hexadecimal,
/// a leading 0 octal, else decimal) to the record's data.
void ParseDecimalBytes(std::string_view line, TraceRecord& record);

/// The status a reply line carries: the character after the first `mark` minus '0', or 0
/// when the line holds no mark.
std::uint8_t StatusAfter(std::string_view line, std::string_view mark);

/// A command ('C') or reply ('R') record of a line: its time, its "0x" tokens, or its '['
/// tokens when `decimalTokens` is set.
TraceRecord TextLineRecord(char kind, std::uint8_t status, std::string_view line, bool decimalTokens);

/// Whether the line begins with a decimal digit, as time-stamped lines do.
bool BeginsWithDigit(std::string_view line);
