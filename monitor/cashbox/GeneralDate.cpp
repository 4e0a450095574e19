#include "monitor/cashbox/GeneralDate.h"

#include <ctime>

namespace monitor {

std::string GeneralDateFormat::operator()(const DateTime& date) const {
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = date.hour;
  parts.tm_min = date.minute;
  parts.tm_sec = date.second;
  const bool midnight = date.hour == 0 && date.minute == 0 && date.second == 0;
  char text[128];
  const std::size_t length =
      time_.get() ? strftime_l(text, sizeof text, midnight ? "%x" : "%x %X", &parts, time_.get()) : 0;
  if (length == 0) return formatStoredDate(date);
  return std::string(text, length);
}

std::string GeneralDateFormat::operator()(std::string_view stored) const {
  const std::optional<DateTime> date = parseStoredDate(stored);
  return date ? (*this)(*date) : std::string(stored);
}

}  // namespace monitor
