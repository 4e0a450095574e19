#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/UserLocale.h"

namespace monitor {

/// The date as the user's regional conventions write a date with its time (LC_TIME's date
/// and time forms); the time is left out at exactly midnight, as a date alone. The
/// conventions are read when it is made, so a grid of dates reads them once. One thread's: it
/// keeps the last day it wrote, as a list's rows come day by day.
class GeneralDateFormat {
 public:
  GeneralDateFormat() : time_(LC_TIME_MASK) {}

  std::string operator()(const DateTime& date) const;
  /// A stored date text; a text that is no date shows as it is.
  std::string operator()(std::string_view stored) const;

  /// Every date written with its time comes in one shape, digits aside: the user's form writes
  /// no name (of a month, of a half of the day) and gives each number its digits, as most forms
  /// do. Found once, on dates that differ in every field.
  bool writesOneShape() const;

 private:
  /// The date's field in that form, empty when the form gives nothing.
  std::string written(const char* form, const DateTime& date) const;

  UserLocale time_;
  mutable DateTime day_{};  // of dayText_
  mutable std::string dayText_;
  mutable std::optional<bool> oneShape_;
};

/// A date at exactly midnight is written without its time.
bool isMidnight(const DateTime& date);

}  // namespace monitor
