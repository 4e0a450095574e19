#include "monitor/foundation/Arranque.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Everything the program keeps (database, day logs, lock, exports) lives in its folder.
bool programFolderIsWritable() {
  const std::filesystem::path folder = monitor::programFolder();
  if (access(folder.c_str(), W_OK | X_OK) == 0) return true;
  avisarFalloDeInicio(tituloErrorDeInicio(),
                      ModIdi::TextoComun("carpetaNoEscribible", "No se puede escribir en la carpeta del programa:") +
                          " " + folder.string() + "\n" + std::strerror(errno));
  return false;
}

std::string settingsFileProblem(const SettingsFileError& error) {
  const std::string told =
      error.reason() == SettingsFileError::Reason::Unreadable
          ? ModIdi::TextoComun("errorLeerConfiguracion", "No se puede leer el fichero de configuración:")
          : ModIdi::TextoComun("configuracionNoValida", "El fichero de configuración no es válido:");
  return told + " " + error.file().string() + "\n" + error.detail();
}

// What stops this start is told in its message box and on standard error, for whoever started
// the program.
void tellStarter(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", messageCaption(title).c_str(), text.c_str());
  modQZ::Mensaje(title, text, 0);
}

// A fault that stops the program or a load of its settings is told to whoever started it, and in
// the day log when one can be written.
void tell(const std::string& logTag, const std::string& title, const std::string& text) {
  modQZ::EscribirLog(logTag + " " + title + ": " + text);
  tellStarter(title, text);
}

void refuseSettings(const std::string& text) { tell("ERROR_CONFIGURACION", configurationTitle(), text); }

}  // namespace

SettingsLoad cargarConfiguracion() {
  try {
    return GlobalVars::configuracio().LeerCfgIni(rutaConfiguracion()) ? SettingsLoad::Loaded : SettingsLoad::Missing;
  } catch (const SettingsFileError& error) {
    refuseSettings(settingsFileProblem(error));
  } catch (const SettingsError& error) {
    refuseSettings(ModIdi::TextoComun("valorConfiguracionNoValido", "Valor no válido en la configuración:") + " " +
                   error.place() + " = \"" + error.value() + "\"");
  }
  return SettingsLoad::Refused;
}

std::string tituloErrorDeInicio() { return ModIdi::TextoComun("errorDeInicio", "Error al iniciar la aplicación"); }

void avisarFalloDeInicio(const std::string& title, const std::string& text) { tell("ERROR_INICIO", title, text); }

Arranque::Arranque() = default;

Arranque::~Arranque() = default;

bool Arranque::ejecutar(std::function<void()> comeForward) {
  if (!programFolderIsWritable()) return false;
  installLanguageFile();
  modQZ::LimpiarLogs();
  instancia_ = std::make_unique<SingleInstance>(monitor::programFolder());
  if (instancia_->anotherIsRunning()) {
    // The running copy's window is what the user looks for; a message of this copy could open
    // beneath it, shown a moment later, and hold this copy unseen. The running copy's day log is
    // not this copy's to write.
    if (!instancia_->callRunningCopy()) {
      tellStarter("", ModIdi::TextoComun("tessivaneYaEjecutado",
                                         "Tessivane ya está funcionando y no puede ser ejecutado de nuevo"));
    }
    return false;
  }
  if (!instancia_->failure().empty()) {
    avisarFalloDeInicio(tituloErrorDeInicio(),
                        ModIdi::TextoComun("carpetaNoBloqueable", "No se puede bloquear la carpeta del programa:") +
                            " " + instancia_->failure());
    return false;
  }
  if (comeForward) instancia_->answerLaterCopies(std::move(comeForward));
  modQZ::EscribirLog("INICIADO");
  if (cargarConfiguracion() == SettingsLoad::Refused) return false;
  if (const std::optional<std::string> problem = modQZ::CrearBD()) {
    avisarFalloDeInicio(configurationTitle(), *problem);
    return false;
  }
  return modQZ::AbrirBD();
}
