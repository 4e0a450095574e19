/*
 * Reads a setting by key through platform::programSetting, using the TESSIVANE_ prefix and the
 * configuration path, and turns one into a bounded whole number.
 */
#include "monitor/foundation/Setting.h"

#include <charconv>

#include "monitor/foundation/Configuracio.h"
#include "platform/ProgramSettings.h"

namespace monitor {

std::string Setting(std::string_view key, std::string_view defaultValue) {
  return platform::programSetting("TESSIVANE_", rutaConfiguracion(), key, defaultValue);
}

long SettingNumber(std::string_view key, long defaultValue, long least, long most) {
  const std::string text = Setting(key, "");
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse, so "" and "12x" fail, and "15" with range [1, 10] also gives the
  // default; from_chars takes no leading blank or plus sign.
  const bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
  return whole && value >= least && value <= most ? value : defaultValue;
}

}  // namespace monitor
