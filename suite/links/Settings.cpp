/*
 * Reads named settings from an environment variable derived from the key, else from the settings
 * file's section, else the caller's default; the number and duration readers parse that text.
 */
#include "suite/links/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/PrivateProfile.h"
#include "suite/links/DisplayTexts.h"

namespace {

std::string environmentName(std::string_view key) {
  std::string name = "ORBANEX_";
  // Letters and digits are upper-cased and anything else becomes '_', so the key "reply.timeout"
  // is read from the variable ending in REPLY_TIMEOUT.
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

}  // namespace

std::string Setting(std::string_view key, std::string_view defaultValue) {
  if (const char* value = std::getenv(environmentName(key).c_str())) return value;
  return platform::readProfileString(appDir() / kSettingsFile, "settings", key, defaultValue);
}

long SettingNumber(std::string_view key, long defaultValue) {
  const std::string text = Setting(key, "");
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : defaultValue;
}

std::chrono::milliseconds SettingMilliseconds(std::string_view key, long defaultMs) {
  const long value = SettingNumber(key, defaultMs);
  // Zero and negative values fall back to the default too.
  return std::chrono::milliseconds(value > 0 ? value : defaultMs);
}
