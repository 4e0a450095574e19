#pragma once

#include <string>

#include "monitor/foundation/Configuracio.h"

/// What the settings window may change that the running monitor must act on: kept before
/// the window opens, compared with the settings reread after it closes.
struct KeptSettings {
  std::string qzIP;
  bool ConectorActive = false;
  std::string pathConector;
  bool zeViveActive = true;
  std::string qzZEVivePort;
  std::string orderServerBindAddress;
  std::string columnas;  // the five grid-column flags as digits, "10100"

  static KeptSettings of(const Configuracio& settings);
};

/// What applying the reread settings does.
struct SettingsActions {
  bool reconnect = false;         // a new, non-empty machine address
  bool reopenListener = false;    // the order server switched, or its port or address changed
  bool restartConnector = false;  // the connector switched or its path changed
  bool relayoutGrid = false;      // a grid column shown or hidden
  bool showAccessButton = false;  // the floating access button is wanted

  friend bool operator==(const SettingsActions&, const SettingsActions&) = default;
};

SettingsActions settingsActions(const KeptSettings& before, const Configuracio& after);
