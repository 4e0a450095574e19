/*
 * Sets TZ for a scope, then restores the earlier value or its absence; tzset makes the C library
 * reread it.
 */
#include "tests/support/TimeZone.h"

#include <cstdlib>
#include <ctime>

TimeZone::TimeZone(const char* zone) {
  if (const char* previous = std::getenv("TZ")) previous_ = previous;
  setenv("TZ", zone, 1);
  tzset();
}

TimeZone::~TimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
