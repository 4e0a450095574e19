#pragma once

#include <string>
#include <string_view>

// The kinds of Tessivane's settings, each key of Tessivane.ini declared once in
// SettingsTable.h.
namespace monitor {

enum class SettingKind {
  Text,           // any text, kept as written
  ProgramFolder,  // a folder, the program's own by default
  Number,         // a whole number in a range, read by the settings' number rule
  Switch,         // on unless its text is exactly "0"
};

/// What the settings table says of one key.
struct SettingDefinition {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  std::string_view defaultText;  // of a text or a switch ("1" or "0")
  long defaultNumber;            // of a number
  long least;                    // the range a number must lie in
  long most;
  std::string_view meaning;

  /// The default as the settings file would hold it; empty for the program's folder, which
  /// only the running program knows.
  std::string defaultValue() const {
    return kind == SettingKind::Number ? std::to_string(defaultNumber) : std::string(defaultText);
  }
};

/// A text, kept as written.
struct TextSetting : SettingDefinition {
  constexpr TextSetting(std::string_view section, std::string_view key, std::string_view defaultValue,
                        std::string_view meaning)
      : SettingDefinition{section, key, SettingKind::Text, defaultValue, 0, 0, 0, meaning} {}
};

/// A folder whose default is the program's folder.
struct FolderSetting : SettingDefinition {
  constexpr FolderSetting(std::string_view section, std::string_view key, std::string_view meaning)
      : SettingDefinition{section, key, SettingKind::ProgramFolder, {}, 0, 0, 0, meaning} {}
};

/// A whole number in [least, most].
struct NumberSetting : SettingDefinition {
  constexpr NumberSetting(std::string_view section, std::string_view key, long defaultValue, long least, long most,
                          std::string_view meaning)
      : SettingDefinition{section, key, SettingKind::Number, {}, defaultValue, least, most, meaning} {}
};

/// A number of one byte, 0 to 255: the flags (0 or 1 as the program writes them) and the
/// barcode's positions.
struct ByteSetting : NumberSetting {
  constexpr ByteSetting(std::string_view section, std::string_view key, long defaultValue, std::string_view meaning)
      : NumberSetting(section, key, defaultValue, 0, 255, meaning) {}
};

/// On unless its text is exactly "0".
struct SwitchSetting : SettingDefinition {
  constexpr SwitchSetting(std::string_view section, std::string_view key, bool defaultOn, std::string_view meaning)
      : SettingDefinition{section, key, SettingKind::Switch, defaultOn ? "1" : "0", 0, 0, 0, meaning} {}
};

}  // namespace monitor
