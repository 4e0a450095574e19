#include "suite/links/settings/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "platform/PrivateProfile.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsForTests.h"

namespace {

// The value found for each setting read so far; nothing when neither the environment nor the
// settings file sets it. Guarded, since the link's threads read time-outs too.
std::mutex cacheMutex;
std::map<std::string, std::optional<std::string>, std::less<>> cache;

std::string environmentName(std::string_view key) {
  std::string name = "ORBANEX_";
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  return name;
}

std::optional<std::string> readSetting(std::string_view key) {
  if (const char* value = std::getenv(environmentName(key).c_str())) return value;
  return platform::readProfileValue(appDir() / kSettingsFile, "settings", key);
}

std::optional<std::string> cachedSetting(std::string_view key) {
  std::lock_guard lock(cacheMutex);
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(std::string(key), readSetting(key)).first;
  return found->second;
}

}  // namespace

std::string SettingDefinition::defaultValue() const {
  return kind == SettingKind::Text ? std::string(defaultText) : std::to_string(defaultNumber);
}

std::string SettingDefinition::text() const {
  std::optional<std::string> value = cachedSetting(key);
  return value ? std::move(*value) : defaultValue();
}

long SettingDefinition::number() const {
  const std::optional<std::string> text = cachedSetting(key);
  if (!text) return defaultNumber;
  long value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  const bool whole = error == std::errc() && end == text->data() + text->size() && !text->empty();
  return whole && value >= least && value <= most ? value : defaultNumber;
}

void overrideSetting(const SettingDefinition& setting, std::string value) {
  std::lock_guard lock(cacheMutex);
  cache.insert_or_assign(std::string(setting.key), std::move(value));
}

void forgetSetting(const SettingDefinition& setting) {
  std::lock_guard lock(cacheMutex);
  if (const auto found = cache.find(setting.key); found != cache.end()) cache.erase(found);
}

void forgetSettings() {
  std::lock_guard lock(cacheMutex);
  cache.clear();
}
