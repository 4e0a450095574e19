#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "monitor/foundation/SettingDefinition.h"
#include "platform/ProfileFile.h"

/// A settings value that is not a number in its key's range: the load stops at it.
class SettingsError : public std::runtime_error {
 public:
  SettingsError(std::string place, std::string value);
  /// Where the value was found: "[TESSIVANE] REFRESCO", or the environment variable's name.
  const std::string& place() const { return place_; }
  const std::string& value() const { return value_; }

 private:
  std::string place_;
  std::string value_;
};

/// A settings file that exists but cannot be used: it cannot be read, or it is not a text of
/// sections and keys. The program never writes over it.
class SettingsFileError : public std::runtime_error {
 public:
  enum class Reason { Unreadable, NotSettings };
  SettingsFileError(std::filesystem::path file, Reason reason, std::string detail);
  const std::filesystem::path& file() const { return file_; }
  Reason reason() const { return reason_; }
  /// What is wrong, as the system says it ("Permission denied", "line 3 holds ...").
  const std::string& detail() const { return detail_; }

 private:
  std::filesystem::path file_;
  Reason reason_;
  std::string detail_;
};

namespace monitor {

/// Tessivane.ini read once for one load, its values read by the settings table's rules:
/// texts as UTF-8 (Windows-1252 where a value is not UTF-8), numbers in the "C" locale with
/// blanks, a sign and a decimal point, a fraction rounding to the nearest whole number (a half
/// to the even one). A key of section "settings" is first looked up in the environment
/// (TESSIVANE_<KEY>).
class SettingsFile {
 public:
  /// Reads the file; a missing one gives every default. Throws SettingsFileError when the
  /// file exists but cannot be read, or is not a settings file.
  explicit SettingsFile(const std::filesystem::path& file);

  bool exists() const { return profile_.exists(); }

  /// The text of a text or folder setting, else its default.
  std::string text(const SettingDefinition& setting) const;

  /// The number, else its default. Throws SettingsError when the value (an empty one too)
  /// is not a number or lies outside the setting's range.
  long number(const NumberSetting& setting) const;

  /// Whether a switch is on: its text is not exactly "0".
  bool on(const SwitchSetting& setting) const;

 private:
  struct Found {
    std::string value;
    std::string place;
  };
  std::optional<Found> find(const SettingDefinition& setting) const;

  platform::ProfileFile profile_;
};

}  // namespace monitor
