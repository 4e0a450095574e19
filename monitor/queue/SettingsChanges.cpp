/*
 * Takes a snapshot of the settings the running monitor acts on and, after a reread, compares them
 * field by field to say what must be redone.
 */
#include "monitor/queue/SettingsChanges.h"

KeptSettings KeptSettings::of(const Configuracio& settings) {
  std::string columnas;
  for (const std::uint8_t flag : {settings.qzColIdCaja, settings.qzColId2, settings.qzColVendedor,
                                  settings.qzColTerminal, settings.qzColFormaPago}) {
    // Each flag is written as its number, so showing or hiding any of the five columns changes the
    // string.
    columnas += std::to_string(flag);
  }
  return {settings.qzIP, settings.ConectorActive, settings.pathConector, settings.zeViveActive,
          settings.qzZEVivePort, settings.builtIn.orderServerBindAddress, columnas};
}

SettingsActions settingsActions(const KeptSettings& before, const Configuracio& after) {
  const KeptSettings now = KeptSettings::of(after);
  // An address cleared to empty asks for no reconnect; showAccessButton reads the new setting
  // alone, whether it changed or not.
  return {now.qzIP != before.qzIP && !now.qzIP.empty(),
          now.zeViveActive != before.zeViveActive || now.qzZEVivePort != before.qzZEVivePort ||
              now.orderServerBindAddress != before.orderServerBindAddress,
          now.ConectorActive != before.ConectorActive || now.pathConector != before.pathConector,
          now.columnas != before.columnas, after.qzBotonAcceso == 1};
}
