#pragma once

#include <string>

namespace platform {

/// printf-style formatting in the "C" locale, whatever locale the toolkit has set: reports,
/// protocol texts and files always use a decimal point.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Parses a decimal floating-point text in the "C" locale; 0 when it holds no number.
double parseDoubleC(const std::string& text);

}  // namespace platform
