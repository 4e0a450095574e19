#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Fixed hosts, ports, addresses, time-outs and built-in secrets are settings: each keeps its
// built-in value as the default, can be set in "Orbanex.ini" (section "settings") in the
// program's folder, and is overridden by the environment variable ORBANEX_<KEY> (the key in
// upper case), which is how tests point the program at loopback.

inline constexpr std::string_view kSettingsFile = "Orbanex.ini";

/// The setting's text; never logged by this function, since some settings are secrets.
std::string Setting(std::string_view key, std::string_view defaultValue);

/// The setting as a whole number; the default when it is missing or not a number.
long SettingNumber(std::string_view key, long defaultValue);

/// The setting as a time-out: a positive number of milliseconds, else the default.
std::chrono::milliseconds SettingMilliseconds(std::string_view key, long defaultMs);
