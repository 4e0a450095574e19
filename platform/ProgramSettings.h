#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// A program's built-in value (a host, a port, a time-out, a choice of client): the
/// environment variable `environmentPrefix` + the key in upper case (other characters than
/// letters and digits becoming '_'), else the key in section "settings" of the settings
/// file, else the default. Never logged here, since some values are secrets.
std::string programSetting(std::string_view environmentPrefix, const std::filesystem::path& settingsFile,
                           std::string_view key, std::string_view defaultValue);

}  // namespace platform
