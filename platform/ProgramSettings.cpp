/*
 * Resolves a program setting from an environment variable first, then from the "settings" section
 * of an ini file, then from a default.
 */
#include "platform/ProgramSettings.h"

#include <cctype>
#include <cstdlib>

#include "platform/PrivateProfile.h"

namespace platform {

std::string builtInValueVariable(std::string_view environmentPrefix, std::string_view key) {
  std::string name(environmentPrefix);
  // Each key character maps to one name character: with prefix "APP_", the key "time-out" gives
  // "APP_TIME_OUT".
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

std::optional<std::string> builtInValueFromEnvironment(std::string_view environmentPrefix, std::string_view key) {
  const char* value = std::getenv(builtInValueVariable(environmentPrefix, key).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string builtInValue(std::string_view environmentPrefix, const std::filesystem::path& settingsFile,
                         std::string_view key, std::string_view defaultValue) {
  // A variable that is set but empty still wins over the file.
  if (std::optional<std::string> value = builtInValueFromEnvironment(environmentPrefix, key)) return *value;
  return readProfileString(settingsFile, "settings", key, defaultValue);
}

}  // namespace platform
