#include "monitor/foundation/Arranque.h"

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/DefaultFiles.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"
#include "platform/AtomicFile.h"

namespace {

// A fresh installation gets the default language file, which the user may then edit.
void installLanguageFile() {
  const std::filesystem::path file = monitor::programFolder() / ModIdi::kLanguageFile;
  if (!modQZ::ExisteFichero(file)) platform::replaceFileAtomically(file, defaultFileBytes(ModIdi::kLanguageFile));
}

std::string configurationTitle() { return ModIdi::TextoComun("errorDeConfiguracion", "Error de configuración"); }

bool loadSettings() {
  try {
    GlobalVars::configuracio().LeerCfgIni(rutaConfiguracion());
    return true;
  } catch (const SettingsError& error) {
    modQZ::EscribirLog("ERROR_CONFIGURACION [" + error.section() + "] " + error.key());
    modQZ::Mensaje(configurationTitle(),
                   ModIdi::TextoComun("errorDeInicio", "Valor no válido en la configuración:") + " [" + error.section() +
                       "] " + error.key() + " = \"" + error.value() + "\"",
                   0);
    return false;
  }
}

}  // namespace

Arranque::Arranque() = default;

Arranque::~Arranque() = default;

bool Arranque::ejecutar() {
  installLanguageFile();
  modQZ::LimpiarLogs();
  instancia_ = std::make_unique<SingleInstance>(monitor::programFolder());
  if (instancia_->anotherIsRunning()) {
    modQZ::Mensaje("", ModIdi::TextoComun("tessivaneYaEjecutado", "Tessivane ya se está ejecutando."), 0);
    return false;
  }
  modQZ::EscribirLog("INICIADO");
  if (!loadSettings()) return false;
  modQZ::CrearBD();
  if (!modQZ::AbrirBD()) {
    modQZ::Mensaje(configurationTitle(),
                   ModIdi::TextoComun("errorDeConfiguracion3", "Revise el fichero LOG de la aplicación"), 0);
    return false;
  }
  return true;
}
