/*
 * Defines the two settings exceptions and SettingsFile, which reads the profile once when it is
 * built and answers typed lookups from it. Each lookup goes through find, which tries the
 * environment for built-in keys, then the profile, and reports where the value came from. text
 * falls back to defaults, number checks the value and throws, and on reads a switch through text.
 */
#include "monitor/foundation/SettingsFile.h"

#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/SettingsTable.h"
#include "platform/Cp1252.h"
#include "platform/ProgramSettings.h"

// For place "[TESSIVANE] REFRESCO" and value "abc" the message reads: [TESSIVANE] REFRESCO is not
// a number in its range: "abc".
SettingsError::SettingsError(std::string place, std::string value)
    : std::runtime_error(place + " is not a number in its range: \"" + value + "\""),
      place_(std::move(place)),
      value_(std::move(value)) {}

SettingsFileError::SettingsFileError(std::filesystem::path file, Reason reason, std::string detail)
    : std::runtime_error(file.string() + ": " + detail), file_(std::move(file)), reason_(reason), detail_(std::move(detail)) {}

namespace monitor {

namespace {

constexpr std::string_view kEnvironmentPrefix = "TESSIVANE_";

}  // namespace

SettingsFile::SettingsFile(const std::filesystem::path& file) : profile_(platform::ProfileFile::read(file)) {
  // The read problem is checked before the form problem, so a file that cannot be read reports
  // Unreadable.
  if (!profile_.readProblem().empty()) {
    throw SettingsFileError(file, SettingsFileError::Reason::Unreadable, profile_.readProblem());
  }
  if (!profile_.formProblem().empty()) {
    throw SettingsFileError(file, SettingsFileError::Reason::NotSettings, profile_.formProblem());
  }
}

std::optional<SettingsFile::Found> SettingsFile::find(const SettingDefinition& setting) const {
  // Only section "settings" consults the environment, and the comparison is exact.
  if (setting.section == settings::kBuiltInSection) {
    if (std::optional<std::string> value = platform::builtInValueFromEnvironment(kEnvironmentPrefix, setting.key)) {
      // The place is the variable's name, so a SettingsError points at the environment rather than
      // the file.
      return Found{std::move(*value), platform::builtInValueVariable(kEnvironmentPrefix, setting.key)};
    }
  }
  const std::optional<std::string> value = profile_.value(setting.section, setting.key);
  if (!value) return std::nullopt;
  // Bytes that are not valid UTF-8 are read as Windows-1252; the place reads like "[TESSIVANE]
  // REFRESCO".
  return Found{platform::utf8FromUtf8OrCp1252(*value),
               std::string("[").append(setting.section).append("] ").append(setting.key)};
}

std::string SettingsFile::text(const SettingDefinition& setting) const {
  if (std::optional<Found> found = find(setting)) return std::move(found->value);
  // A folder setting with no value takes the running program's folder; other kinds take
  // defaultValue, so a number's default comes back as text.
  return setting.kind == SettingKind::ProgramFolder ? programFolder().string() : setting.defaultValue();
}

long SettingsFile::number(const NumberSetting& setting) const {
  const std::optional<Found> found = find(setting);
  // A missing key gives the default without a range check; only a value that was found must lie in
  // the range.
  if (!found) return setting.defaultNumber;
  const std::optional<long> number = parseRoundedNumber(found->value, setting.least, setting.most);
  // A found value that fails, such as REFRESCO=abc or an empty REFRESCO=, throws instead of
  // falling back.
  if (!number) throw SettingsError(found->place, found->value);
  return *number;
}

// Any text but exactly "0" is on, so an empty value or "false" turns the switch on.
bool SettingsFile::on(const SwitchSetting& setting) const { return text(setting) != "0"; }

}  // namespace monitor
