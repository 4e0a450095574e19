/*
 * Looks up each setting once per run from the environment, the settings file or the default, and
 * caches the value by key under a mutex. It also converts values to range-checked numbers.
 * overrideSetting and forgetSetting replace or drop cached values.
 */
#include "suite/links/settings/Settings.h"

#include <charconv>
#include <map>
#include <mutex>

#include "platform/ProgramSettings.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsForTests.h"

namespace {

constexpr std::string_view kEnvironmentPrefix = "ORBANEX_";

std::filesystem::path settingsFile() { return appDir() / kSettingsFile; }

// The value of each setting read so far. Guarded, since the link's threads read time-outs too.
std::mutex cacheMutex;
std::map<std::string, std::string, std::less<>> cache;

std::string cachedSetting(const SettingDefinition& setting) {
  // The lock is held through the load, so two threads asking first still load the value only once.
  std::lock_guard lock(cacheMutex);
  auto found = cache.find(setting.key);
  if (found == cache.end()) {
    const std::string value =
        platform::builtInValue(kEnvironmentPrefix, settingsFile(), setting.key, setting.defaultValue());
    found = cache.emplace(std::string(setting.key), value).first;
  }
  return found->second;
}

}  // namespace

std::string SettingDefinition::defaultValue() const {
  return kind == SettingKind::Text ? std::string(defaultText) : std::to_string(defaultNumber);
}

std::string SettingDefinition::text() const { return cachedSetting(*this); }

long SettingDefinition::number() const {
  const std::string value = text();
  long number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The whole text must be a number. "5000" passes, while "5000ms", " 12", "+5" and an empty text
  // give the default, as does any number outside [least, most].
  const bool whole = error == std::errc() && end == value.data() + value.size() && !value.empty();
  return whole && number >= least && number <= most ? number : defaultNumber;
}

SettingPlace SettingDefinition::place() const {
  // Asks the environment directly, not the cache, so the answer holds even for a value overridden
  // in the cache.
  if (platform::builtInValueFromEnvironment(kEnvironmentPrefix, key)) {
    return {true, platform::builtInValueVariable(kEnvironmentPrefix, key)};
  }
  return {false, settingsFile().string()};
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
