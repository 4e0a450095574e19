#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "monitor/foundation/Configuracio.h"
#include "platform/Cp1252.h"

// Any bytes as Tessivane.ini: the load reads them, or refuses them with one of its two errors;
// every text it loads is UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(rutaConfiguracion(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                                static_cast<std::streamsize>(size));
  Configuracio settings;
  try {
    settings.LeerCfgIni(rutaConfiguracion());
  } catch (const SettingsError&) {
    return 0;
  } catch (const SettingsFileError&) {
    return 0;
  }
  for (const std::string* text : {&settings.qzIP, &settings.qzModo, &settings.qzZEVivePort, &settings.pathConector,
                                  &settings.builtIn.machineClient, &settings.builtIn.printToFile}) {
    if (!platform::isValidUtf8(*text)) std::abort();
  }
  return 0;
}
