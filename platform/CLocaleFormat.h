#pragma once

#include <ctime>
#include <string>

namespace platform {

/// printf-style formatting in the "C" locale, whatever locale the toolkit has set: reports,
/// protocol texts and files always use a decimal point.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The UTC time formatted by strftime in the "C" locale ("%Y-%m-%dT%H:%M:%SZ"); at most 63
/// characters.
std::string formatUtcTime(std::time_t time, const char* format);

/// Parses a decimal floating-point text in the "C" locale; 0 when it holds no number.
double parseDoubleC(const std::string& text);

}  // namespace platform
