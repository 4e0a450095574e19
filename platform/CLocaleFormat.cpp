/*
 * Runs printf, strftime and strtod with the calling thread switched to one shared "C" locale; each
 * call holds a scope that restores the thread's previous locale when it returns.
 */
#include "platform/CLocaleFormat.h"

#include <array>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// Switches the calling thread to the "C" locale for its lifetime.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(cLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

std::string formatC(const char* format, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // vsnprintf consumes the argument list it reads, so a first pass over a copy only measures the
  // text; a negative length (an encoding error) gives an empty string.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The size passed counts one byte for the terminator, which goes into the slot std::string keeps
  // past its end.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

std::string formatUtcTime(std::time_t time, const char* format) {
  CLocaleScope scope;
  std::tm utc{};
  gmtime_r(&time, &utc);
  std::array<char, 64> text{};
  // strftime returns 0 when the text does not fit in 64 bytes, which gives an empty string.
  return std::string(text.data(), std::strftime(text.data(), text.size(), format, &utc));
}

double parseDoubleC(const std::string& text) {
  CLocaleScope scope;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace platform
