#include "monitor/cashbox/GeneralDate.h"

#include <locale.h>

#include <ctime>

namespace monitor {

namespace {

// The user's time conventions, read from the environment at each use.
class TimeLocale {
 public:
  TimeLocale() : locale_(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
    if (!locale_) locale_ = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  ~TimeLocale() {
    if (locale_) freelocale(locale_);
  }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

}  // namespace

std::string formatGeneralDate(const DateTime& date) {
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = date.hour;
  parts.tm_min = date.minute;
  parts.tm_sec = date.second;
  const bool midnight = date.hour == 0 && date.minute == 0 && date.second == 0;
  const TimeLocale locale;
  char text[128];
  const std::size_t length =
      locale.get() ? strftime_l(text, sizeof text, midnight ? "%x" : "%x %X", &parts, locale.get()) : 0;
  if (length == 0) return formatStoredDate(date);
  return std::string(text, length);
}

std::string formatGeneralDate(std::string_view stored) {
  const std::optional<DateTime> date = parseStoredDate(stored);
  return date ? formatGeneralDate(*date) : std::string(stored);
}

}  // namespace monitor
