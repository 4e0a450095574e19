#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Orbanex's settings: the fixed hosts, ports, addresses, time-outs and built-in secrets. Each
// is declared once, in SettingsTable.h, with its key, kind, default and meaning. A setting's
// value is the environment variable ORBANEX_<KEY> (the key in upper case), else the key in
// "Orbanex.ini" (section "settings") in the program's folder, else its default. It is read at
// its first use and kept for the rest of the run; tests change it through SettingsForTests.h.

inline constexpr std::string_view kSettingsFile = "Orbanex.ini";

enum class SettingKind { Text, Number, Port, Milliseconds };

/// A secret is never logged, traced, listed or shown (other than masked).
enum class Secrecy { Public, Secret };

/// Where a setting's value is set, for a message that sends the technician there.
struct SettingPlace {
  bool environment = false;  // its environment variable is set, and comes before the file
  std::string name;          // that variable's name, else the settings file's path
};

/// What the settings table says of one setting.
struct SettingDefinition {
  std::string_view key;
  SettingKind kind;
  std::string_view defaultText;  // the default of a text setting
  long defaultNumber;            // the default of every other kind
  long least;                    // the range a number must lie in, else the default holds
  long most;
  std::string_view meaning;
  Secrecy secrecy;

  bool secret() const { return secrecy == Secrecy::Secret; }
  /// The default as it would be written in the settings file.
  std::string defaultValue() const;
  /// The value as written where it was found, else the default; never log a secret's.
  std::string text() const;
  /// The value as a whole number in [least, most], else the default number.
  long number() const;
  /// Where the value is set: ORBANEX_<KEY> when that is set, else the settings file.
  SettingPlace place() const;
};

/// A setting whose value is a text.
struct TextSetting : SettingDefinition {
  constexpr TextSetting(std::string_view key, std::string_view defaultValue, std::string_view meaning,
                        Secrecy secrecy = Secrecy::Public)
      : SettingDefinition{key, SettingKind::Text, defaultValue, 0, 0, 0, meaning, secrecy} {}
  std::string value() const { return text(); }
};

/// A setting whose value is a whole number in a range.
struct NumberSetting : SettingDefinition {
  constexpr NumberSetting(std::string_view key, long defaultValue, long least, long most, std::string_view meaning,
                          Secrecy secrecy = Secrecy::Public)
      : SettingDefinition{key, SettingKind::Number, {}, defaultValue, least, most, meaning, secrecy} {}
  long value() const { return number(); }
};

/// A setting whose value is a TCP or UDP port, 1 to 65535.
struct PortSetting : SettingDefinition {
  constexpr PortSetting(std::string_view key, std::uint16_t defaultValue, std::string_view meaning)
      : SettingDefinition{key, SettingKind::Port, {}, defaultValue, 1, 65535, meaning, Secrecy::Public} {}
  std::uint16_t value() const { return static_cast<std::uint16_t>(number()); }
};

/// A setting whose value is a time-out: a positive number of milliseconds.
struct MillisecondsSetting : SettingDefinition {
  constexpr MillisecondsSetting(std::string_view key, long defaultValue, std::string_view meaning)
      : SettingDefinition{key, SettingKind::Milliseconds, {}, defaultValue, 1, std::numeric_limits<long>::max(),
                          meaning, Secrecy::Public} {}
  std::chrono::milliseconds value() const { return std::chrono::milliseconds(number()); }
};
