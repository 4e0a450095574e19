/*
 * Loads and saves the monitor's settings. LeerCfgIni reads the members from the settings file
 * through the settings table, reads the role passwords from the registry, and falls back to the
 * registry for the connector's path. GuardarConfig writes the stored members back through
 * SettingsWriter, which goes on past failed writes and keeps the name of the first one. Both leave
 * qzModoConfig equal to qzModo. CopyFrom copies a whole configuration while keeping the receiver's
 * qzModoAnterior, and rutaConfiguracion places the file in the program folder.
 */
#include "monitor/foundation/Configuracio.h"

#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Registry.h"

namespace fs = std::filesystem;

namespace {

// Subkey of the role passwords: LeerClave takes it as is, while SettingsWriter writes under HKLM
// with "Software\\" put in front of it.
constexpr std::string_view kTessivaneKey = "Morvantile\\Tessivane";
// Key whose "Path" value names the connector when the settings file gives no path.
constexpr std::string_view kConnectorKey = "Morvantile\\DEDiraravez";

// The cast keeps only the low eight bits of the setting's number, so the table's range is what
// keeps the value meaningful.
std::uint8_t byteOf(const monitor::SettingsFile& values, const monitor::ByteSetting& setting) {
  return static_cast<std::uint8_t>(values.number(setting));
}

// Writes values, remembering the first that could not be written.
class SettingsWriter {
 public:
  // file_ is a reference, so the writer must not outlive the path it was built with.
  explicit SettingsWriter(const fs::path& file) : file_(file) {}

  void text(const monitor::SettingDefinition& setting, std::string_view value) {
    // A failed write is named "[section] key", the form GuardarConfig's caller receives in
    // failedValue.
    if (!modQZ::EscribirIni(file_, setting.section, setting.key, value)) {
      fail(std::string("[").append(setting.section).append("] ").append(setting.key));
    }
  }

  // Numbers go out as decimal text: a qzRefresco of 5 is written as "5".
  void number(const monitor::SettingDefinition& setting, long value) { text(setting, std::to_string(value)); }

  // Flags are written as "1" or "0", which LeerCfgIni reads back with number() == 1 or on().
  void flag(const monitor::SettingDefinition& setting, bool on) { text(setting, on ? "1" : "0"); }

  void registry(std::string_view name, std::string_view value) {
    // Stores a string value ("S"); any nonzero result counts as a failure, named by the value name
    // alone.
    if (modRegistry::EscribirValor("HKLM", "Software\\" + std::string(kTessivaneKey), name, "S", value) != 0) {
      fail(std::string(name));
    }
  }

  void deleteRegistry(std::string_view name) {
    if (modRegistry::BorrarValor("HKLM", "Software\\" + std::string(kTessivaneKey), name) != 0) fail(std::string(name));
  }

  // An empty firstFailure_ means every write went through; failedValue may be null when the caller
  // needs no name.
  bool succeeded(std::string* failedValue) const {
    if (failedValue) *failedValue = firstFailure_;
    return firstFailure_.empty();
  }

 private:
  void fail(std::string value) {
    // Later failures are dropped, so the name reported is where the trouble began.
    if (firstFailure_.empty()) firstFailure_ = std::move(value);
  }

  const fs::path& file_;
  std::string firstFailure_;
};

}  // namespace

bool Configuracio::LeerCfgIni(const fs::path& file) {
  namespace table = monitor::settings;
  // The file is read once here; every value below comes from this object or from the table's
  // default.
  const monitor::SettingsFile values(file);
  qzIP = values.text(table::ip);
  qzOrbanexQZPath = values.text(table::orbanexQz);

  qzModo = values.text(table::modo);
  // qzModoConfig records the mode as the file holds it, while qzModo may be changed afterwards.
  qzModoConfig = qzModo;
  qzRefresco = static_cast<std::int16_t>(values.number(table::refresco));
  qzMinimizado = byteOf(values, table::minimizado);
  qzBloquearPagos = byteOf(values, table::bloquearPagos);
  qzPreguntarAnular = byteOf(values, table::preguntarAnular);
  qzSinImpresora = byteOf(values, table::sinImpresora);
  qzPreguntarCto = byteOf(values, table::preguntarCto);
  qzBotonAcceso = byteOf(values, table::botonAcceso);
  qzPagosAdmin = byteOf(values, table::pagosAdmin);
  qzSinHora = byteOf(values, table::sinHora);
  qzColId2 = byteOf(values, table::colId2);
  qzColIdCaja = byteOf(values, table::colIdCaja);
  qzColVendedor = byteOf(values, table::colVendedor);
  qzColTerminal = byteOf(values, table::colTerminal);
  qzColFormaPago = byteOf(values, table::colFormaPago);

  // Passwords come only from the registry; a missing value reads as empty.
  ClaveAdmin = modRegistry::LeerClave(kTessivaneKey, "CLAVE_ADMIN", "");
  ClaveTecnico = modRegistry::LeerClave(kTessivaneKey, "CLAVE_TECNICO", "");
  ClaveAutorizado = modRegistry::LeerClave(kTessivaneKey, "CLAVE_AUTORIZADO", "");

  EAN = byteOf(values, table::bcEan);
  // Only exactly 1 sets the flag: a stored 2 reads as false.
  IndicaCodigoTicket = values.number(table::bcTpre) == 1;
  CodTicketIni = byteOf(values, table::bcTini);
  CodTicketFin = byteOf(values, table::bcTfin);
  CodImporteIni = byteOf(values, table::bcIini);
  CodImporteFin = byteOf(values, table::bcIfin);
  NumDecimals = byteOf(values, table::bcDec);

  zeViveActive = values.on(table::zeViveActive);
  qzZEVivePort = values.text(table::zeVivePort);
  ConectorActive = values.on(table::qzConectorActive);
  pathConector = values.text(table::qzConectorPath);
  // The registry fallback applies only when the file gives no path and the connector is active; an
  // inactive connector keeps an empty path.
  if (pathConector.empty() && ConectorActive) pathConector = modRegistry::LeerClave(kConnectorKey, "Path", "");

  // These built-in values are read here, but GuardarConfig does not write them.
  builtIn.machineClient = values.text(table::machineClient);
  builtIn.simulatedMachineScript = values.text(table::simulatedMachineScript);
  builtIn.orderServerBindAddress = values.text(table::orderServerBindAddress);
  builtIn.orderServerMaxConnections = values.number(table::orderServerMaxConnections);
  builtIn.orderServerFirstRequestMs = values.number(table::orderServerFirstRequestMs);
  builtIn.orderServerMaxRequestBytes = values.number(table::orderServerMaxRequestBytes);
  builtIn.onscreenKeyboard = values.text(table::onscreenKeyboard);
  builtIn.printToFile = values.text(table::printToFile);
  builtIn.manualsUrl = values.text(table::manualsUrl);
  // A missing file still returns a filled object, made of the defaults and the registry values,
  // together with false.
  return values.exists();
}

bool Configuracio::GuardarConfig(const fs::path& file, std::string* failedValue) {
  namespace table = monitor::settings;
  SettingsWriter write(file);
  write.text(table::ip, qzIP);
  write.text(table::orbanexQz, qzOrbanexQZPath);
  write.text(table::modo, qzModo);
  // After saving, the stored mode is qzModo, as LeerCfgIni would now read it.
  qzModoConfig = qzModo;

  write.number(table::refresco, qzRefresco);
  write.number(table::minimizado, qzMinimizado);
  write.number(table::bloquearPagos, qzBloquearPagos);
  write.number(table::preguntarAnular, qzPreguntarAnular);
  write.number(table::sinImpresora, qzSinImpresora);
  write.number(table::preguntarCto, qzPreguntarCto);
  write.number(table::botonAcceso, qzBotonAcceso);
  write.number(table::pagosAdmin, qzPagosAdmin);
  write.number(table::sinHora, qzSinHora);
  write.number(table::colId2, qzColId2);
  write.number(table::colIdCaja, qzColIdCaja);
  write.number(table::colVendedor, qzColVendedor);
  write.number(table::colTerminal, qzColTerminal);
  write.number(table::colFormaPago, qzColFormaPago);

  // When all three passwords are empty, their registry values are deleted. If any one is set, all
  // three are written, including the empty ones.
  if (ClaveAdmin.empty() && ClaveAutorizado.empty() && ClaveTecnico.empty()) {
    write.deleteRegistry("CLAVE_ADMIN");
    write.deleteRegistry("CLAVE_AUTORIZADO");
    write.deleteRegistry("CLAVE_TECNICO");
  } else {
    write.registry("CLAVE_ADMIN", ClaveAdmin);
    write.registry("CLAVE_AUTORIZADO", ClaveAutorizado);
    write.registry("CLAVE_TECNICO", ClaveTecnico);
  }

  write.number(table::bcEan, EAN);
  // Written as 1 or 0, matching the == 1 test when it is read.
  write.flag(table::bcTpre, IndicaCodigoTicket);
  write.number(table::bcTini, CodTicketIni);
  write.number(table::bcTfin, CodTicketFin);
  write.number(table::bcIini, CodImporteIni);
  write.number(table::bcIfin, CodImporteFin);
  write.number(table::bcDec, NumDecimals);

  write.flag(table::zeViveActive, zeViveActive);
  write.text(table::zeVivePort, qzZEVivePort);
  write.flag(table::qzConectorActive, ConectorActive);
  write.text(table::qzConectorPath, pathConector);
  // True only if no write or delete failed.
  return write.succeeded(failedValue);
}

void Configuracio::CopyFrom(const Configuracio& source) {
  // Saved first, because the whole-object assignment below overwrites it.
  const std::string keptModoAnterior = qzModoAnterior;
  *this = source;
  qzModoAnterior = keptModoAnterior;
}

std::filesystem::path rutaConfiguracion() { return monitor::programFolder() / "Tessivane.ini"; }
