#pragma once

#include <string>
#include <string_view>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/UserLocale.h"

namespace monitor {

/// The date as the user's regional conventions write a date with its time (LC_TIME's date
/// and time forms); the time is left out at exactly midnight, as a date alone. The
/// conventions are read when it is made, so a grid of dates reads them once.
class GeneralDateFormat {
 public:
  GeneralDateFormat() : time_(LC_TIME_MASK) {}

  std::string operator()(const DateTime& date) const;
  /// A stored date text; a text that is no date shows as it is.
  std::string operator()(std::string_view stored) const;

 private:
  UserLocale time_;
};

}  // namespace monitor
