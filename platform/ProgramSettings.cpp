#include "platform/ProgramSettings.h"

#include <cctype>
#include <cstdlib>

#include "platform/PrivateProfile.h"

namespace platform {

namespace {

std::string environmentName(std::string_view prefix, std::string_view key) {
  std::string name(prefix);
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

}  // namespace

std::string programSetting(std::string_view environmentPrefix, const std::filesystem::path& settingsFile,
                           std::string_view key, std::string_view defaultValue) {
  if (const char* value = std::getenv(environmentName(environmentPrefix, key).c_str())) return value;
  return readProfileString(settingsFile, "settings", key, defaultValue);
}

}  // namespace platform
