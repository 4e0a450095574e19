#pragma once

#include <optional>
#include <string>

/// Sets the process's time zone (TZ) while it lives and puts back the one before, so that a
/// test can make local time differ from UTC.
class TimeZone {
 public:
  explicit TimeZone(const char* zone);
  ~TimeZone();
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};
