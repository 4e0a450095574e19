#pragma once

#include <string>

#include "suite/links/settings/Settings.h"

// How tests change settings, which the program otherwise reads once.

/// The setting has this value until it is forgotten.
void overrideSetting(const SettingDefinition& setting, std::string value);

/// The setting's next use reads the environment and the settings file again.
void forgetSetting(const SettingDefinition& setting);

/// Every setting's next use reads the environment and the settings file again: for a new
/// program folder, or a settings file a test has just written.
void forgetSettings();
