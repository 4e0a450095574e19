#include "monitor/foundation/Clock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <initializer_list>
#include <mutex>

namespace monitor {

namespace {

std::mutex clockMutex;
std::function<DateTime()> replacedClock;

DateTime systemNow() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool isRealDate(int year, int month, int day) {
  return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

bool isRealTime(int hour, int minute, int second) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// The number written by `width` digits at `pos`, which the caller has checked.
int number(std::string_view text, std::size_t pos, std::size_t width) {
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// True when the text follows a pattern such as "dddd-dd-dd dd:dd:dd", 'd' standing for a
// decimal digit and every other character for itself.
bool hasShape(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// One field of a written date: its value in `width` digits at least, zeros before it, then the
// character `after` (none when it is 0).
struct WrittenField {
  int value;
  int width;
  char after;
};

// The fields one after the other: the long lists write a date in every row, so they are written
// digit by digit rather than through a formatting routine that reads its pattern each time. No
// field of a date is negative.
std::string writtenFields(std::initializer_list<WrittenField> fields) {
  std::string text;
  text.reserve(20);
  for (const WrittenField& field : fields) {
    char digits[12];
    const char* const end = std::to_chars(digits, digits + sizeof digits, field.value).ptr;
    text.append(static_cast<std::size_t>(std::max(0, field.width - static_cast<int>(end - digits))), '0');
    text.append(digits, static_cast<std::size_t>(end - digits));
    if (field.after != 0) text += field.after;
  }
  return text;
}

std::optional<DateTime> checked(DateTime date) {
  if (!isRealDate(date.year, date.month, date.day) || !isRealTime(date.hour, date.minute, date.second)) {
    return std::nullopt;
  }
  return date;
}

}  // namespace

DateTime now() {
  std::lock_guard lock(clockMutex);
  return replacedClock ? replacedClock() : systemNow();
}

void setClock(std::function<DateTime()> clock) {
  std::lock_guard lock(clockMutex);
  replacedClock = std::move(clock);
}

DateTime addDays(const DateTime& date, int days) {
  using namespace std::chrono;
  const year_month_day moved{sys_days(year_month_day(year(date.year), month(static_cast<unsigned>(date.month)),
                                                     std::chrono::day(static_cast<unsigned>(date.day)))) +
                             std::chrono::days(days)};
  DateTime result = date;
  result.year = static_cast<int>(moved.year());
  result.month = static_cast<int>(static_cast<unsigned>(moved.month()));
  result.day = static_cast<int>(static_cast<unsigned>(moved.day()));
  return result;
}

std::string formatStoredDate(const DateTime& date) {
  return writtenFields({{date.year, 4, '-'},
                        {date.month, 2, '-'},
                        {date.day, 2, ' '},
                        {date.hour, 2, ':'},
                        {date.minute, 2, ':'},
                        {date.second, 2, 0}});
}

std::string formatListDate(const DateTime& date, bool fullYear) {
  return writtenFields({{date.day, 2, '/'},
                        {date.month, 2, '/'},
                        {fullYear ? date.year : date.year % 100, fullYear ? 4 : 2, ' '},
                        {date.hour, 2, ':'},
                        {date.minute, 2, ':'},
                        {date.second, 2, 0}});
}

std::string formatListDate(std::string_view stored, bool fullYear) {
  const std::optional<DateTime> date = parseStoredDate(stored);
  return date ? formatListDate(*date, fullYear) : std::string(stored);
}

std::optional<DateTime> parseStoredDate(std::string_view text) {
  const auto at = [&](std::size_t pos, std::size_t width) { return number(text, pos, width); };
  if (hasShape(text, "dddd-dd-dd dd:dd:dd")) {
    return checked({at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2), at(17, 2)});
  }
  if (hasShape(text, "dd/dd/dd")) return checked({2000 + at(6, 2), at(3, 2), at(0, 2), 0, 0, 0});
  if (hasShape(text, "dd/dd/dd dd:dd:dd")) {
    return checked({2000 + at(6, 2), at(3, 2), at(0, 2), at(9, 2), at(12, 2), at(15, 2)});
  }
  return std::nullopt;
}

std::string formatCompactDate(const DateTime& date) {
  return writtenFields({{date.year, 4, 0}, {date.month, 2, 0}, {date.day, 2, 0}});
}

std::string formatTimeOfDay(const DateTime& date) {
  return writtenFields({{date.hour, 2, ':'}, {date.minute, 2, ':'}, {date.second, 2, 0}});
}

}  // namespace monitor
