/*
 * Writes dates in the locale's date and time forms through strftime_l. It caches the day text of
 * the last date written, so dates on the same day reuse it. When the locale writes nothing it
 * falls back to formatStoredDate. writesOneShape probes whether every date comes out with one
 * layout once digits are masked.
 */
#include "monitor/cashbox/GeneralDate.h"

#include <algorithm>
#include <ctime>

namespace monitor {

std::string GeneralDateFormat::operator()(const DateTime& date) const {
  // The cache is reused only when an earlier call produced a non-empty day text for the same year,
  // month and day.
  const bool sameDay = !dayText_.empty() && date.year == day_.year && date.month == day_.month && date.day == day_.day;
  if (!sameDay) {
    dayText_ = written("%x", date);
    day_ = date;
  }
  if (dayText_.empty()) return formatStoredDate(date);
  // A time of exactly 00:00:00 shows the date alone.
  if (isMidnight(date)) return dayText_;
  const std::string time = written("%X", date);
  return time.empty() ? formatStoredDate(date) : dayText_ + " " + time;
}

std::string GeneralDateFormat::written(const char* form, const DateTime& date) const {
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = date.hour;
  parts.tm_min = date.minute;
  parts.tm_sec = date.second;
  char text[128];
  // With no locale the length is 0. strftime_l also returns 0 when the text exceeds 128 bytes.
  // Either way the empty result sends callers to formatStoredDate.
  const std::size_t length = time_.get() ? strftime_l(text, sizeof text, form, &parts, time_.get()) : 0;
  return std::string(text, length);
}

std::string GeneralDateFormat::operator()(std::string_view stored) const {
  const std::optional<DateTime> date = parseStoredDate(stored);
  // Text that does not parse as a stored date comes back unchanged.
  return date ? (*this)(*date) : std::string(stored);
}

// Each month (its name), one-digit and two-digit days, hours of either half of the day with one
// digit and two, in 24 and in 12 hours, one-digit and two-digit minutes and seconds.
bool GeneralDateFormat::writesOneShape() const {
  // Computed once and kept in oneShape_.
  if (oneShape_) return *oneShape_;
  std::optional<std::string> first;
  oneShape_ = true;
  for (int month = 1; month <= 12; ++month) {
    for (const DateTime& date : {DateTime{2001, month, 1, 1, 1, 1}, DateTime{2001, month, 28, 12, 59, 59},
                                 DateTime{2001, month, 28, 22, 10, 10}}) {
      // The probes go through operator(), so they replace its cached day.
      std::string shape = (*this)(date);
      // Example: "1/1/01" and "28/1/01" become "0/0/00" and "00/0/00", which differ, so the layout
      // is not fixed.
      std::replace_if(shape.begin(), shape.end(), [](char c) { return c >= '0' && c <= '9'; }, '0');
      if (!first) first = shape;
      if (shape != *first) oneShape_ = false;
    }
  }
  return *oneShape_;
}

bool isMidnight(const DateTime& date) { return date.hour == 0 && date.minute == 0 && date.second == 0; }

}  // namespace monitor
