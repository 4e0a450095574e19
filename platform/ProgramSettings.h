#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The environment variable that overrides a program's built-in value: `environmentPrefix` +
/// the key in upper case, other characters than letters and digits becoming '_'.
std::string builtInValueVariable(std::string_view environmentPrefix, std::string_view key);

/// That variable's value, when it is set.
std::optional<std::string> builtInValueFromEnvironment(std::string_view environmentPrefix, std::string_view key);

/// A program's built-in value (a host, a port, a time-out, a choice of client): its
/// environment variable, else the key in section "settings" of the settings file, else the
/// default. Never logged here, since some values are secrets.
std::string builtInValue(std::string_view environmentPrefix, const std::filesystem::path& settingsFile,
                         std::string_view key, std::string_view defaultValue);

}  // namespace platform
