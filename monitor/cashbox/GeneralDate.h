#pragma once

#include <string>
#include <string_view>

#include "monitor/foundation/Clock.h"

namespace monitor {

/// The date as the user's regional conventions write a date with its time (LC_TIME's date
/// and time forms); the time is left out at exactly midnight, as a date alone.
std::string formatGeneralDate(const DateTime& date);

/// A stored date text in the general form; a text that is no date shows as it is.
std::string formatGeneralDate(std::string_view stored);

}  // namespace monitor
