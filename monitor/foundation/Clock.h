#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Every "now" of the monitor comes from one clock, which tests replace. Dates are local
// times, stored in the database and written in log lines as "YYYY-MM-DD HH:MM:SS".
namespace monitor {

/// A local date and time to the second.
struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

/// The present local time.
DateTime now();

/// Replaces the clock; an empty function restores the system's.
void setClock(std::function<DateTime()> clock);

/// The same time of day, `days` calendar days later (earlier when negative).
DateTime addDays(const DateTime& date, int days);

/// The stored form, "YYYY-MM-DD HH:MM:SS": the one writer of dates.
std::string formatStoredDate(const DateTime& date);

/// "dd/mm/yy hh:mm:ss", as the lists show a date ("dd/mm/yyyy hh:mm:ss" with `fullYear`).
std::string formatListDate(const DateTime& date, bool fullYear = false);

/// A stored date text in the lists' form; a text that is no date shows as it is.
std::string formatListDate(std::string_view stored, bool fullYear = false);

/// The one reader of dates: the stored form, or the older "dd/mm/yy" with an optional
/// " hh:nn:ss" (day first, the year in 2000..2099). Nothing when the text is neither or
/// names no real date or time.
std::optional<DateTime> parseStoredDate(std::string_view text);

/// "yyyymmdd", the date of day-log names.
std::string formatCompactDate(const DateTime& date);

/// "hh:mm:ss", the time of day-log lines.
std::string formatTimeOfDay(const DateTime& date);

}  // namespace monitor
