#pragma once

#include <string>
#include <string_view>

// Tessivane's built-in values (the machine client, the order server's address and limits):
// each keeps its default, can be set in section "settings" of Tessivane.ini, and is
// overridden by the environment variable TESSIVANE_<KEY>, which is how tests change it.
namespace monitor {

/// The setting's text, read at every call.
std::string Setting(std::string_view key, std::string_view defaultValue);

/// The setting as a whole number in [least, most]; the default when it is missing, not a
/// number or out of range.
long SettingNumber(std::string_view key, long defaultValue, long least, long most);

}  // namespace monitor
