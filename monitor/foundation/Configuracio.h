#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "monitor/foundation/SettingsFile.h"
#include "monitor/foundation/SettingsTable.h"

/// The built-in values of section "settings" (see SettingsTable.h), loaded with the others.
struct BuiltInSettings {
  std::string machineClient{monitor::settings::machineClient.defaultText};
  std::string simulatedMachineScript{monitor::settings::simulatedMachineScript.defaultText};
  std::string orderServerBindAddress{monitor::settings::orderServerBindAddress.defaultText};
  long orderServerMaxConnections = monitor::settings::orderServerMaxConnections.defaultNumber;
  long orderServerFirstRequestMs = monitor::settings::orderServerFirstRequestMs.defaultNumber;
  long orderServerMaxRequestBytes = monitor::settings::orderServerMaxRequestBytes.defaultNumber;
  std::string onscreenKeyboard{monitor::settings::onscreenKeyboard.defaultText};
  std::string printToFile{monitor::settings::printToFile.defaultText};
  std::string manualsUrl{monitor::settings::manualsUrl.defaultText};
};

/// The monitor's settings: Tessivane.ini in the program's folder, and the role passwords in
/// the registry (HKLM\Software\Morvantile\Tessivane). Texts are UTF-8; flags are 0 or 1. Every
/// key's default and range is the settings table's (SettingsTable.h).
class Configuracio {
 public:
  std::string qzIP{monitor::settings::ip.defaultText};
  std::string qzOrbanexQZPath;
  std::string qzModo{monitor::settings::modo.defaultText};
  std::string qzModoConfig{monitor::settings::modo.defaultText};
  std::string qzModoAnterior;
  std::int16_t qzRefresco = monitor::settings::refresco.defaultNumber;
  std::uint8_t qzMinimizado = monitor::settings::minimizado.defaultNumber;
  std::uint8_t qzBloquearPagos = monitor::settings::bloquearPagos.defaultNumber;
  std::uint8_t qzPreguntarAnular = monitor::settings::preguntarAnular.defaultNumber;
  std::uint8_t qzSinImpresora = monitor::settings::sinImpresora.defaultNumber;
  std::uint8_t qzPreguntarCto = monitor::settings::preguntarCto.defaultNumber;
  std::uint8_t qzBotonAcceso = monitor::settings::botonAcceso.defaultNumber;
  std::uint8_t qzPagosAdmin = monitor::settings::pagosAdmin.defaultNumber;
  std::uint8_t qzSinHora = monitor::settings::sinHora.defaultNumber;
  std::uint8_t qzColIdCaja = monitor::settings::colIdCaja.defaultNumber;
  std::uint8_t qzColId2 = monitor::settings::colId2.defaultNumber;
  std::uint8_t qzColVendedor = monitor::settings::colVendedor.defaultNumber;
  std::uint8_t qzColTerminal = monitor::settings::colTerminal.defaultNumber;
  std::uint8_t qzColFormaPago = monitor::settings::colFormaPago.defaultNumber;
  std::string ClaveAutorizado;
  std::string ClaveAdmin;
  std::string ClaveTecnico;
  std::uint8_t EAN = monitor::settings::bcEan.defaultNumber;
  bool IndicaCodigoTicket = monitor::settings::bcTpre.defaultNumber == 1;
  std::uint8_t CodTicketIni = monitor::settings::bcTini.defaultNumber;
  std::uint8_t CodTicketFin = monitor::settings::bcTfin.defaultNumber;
  std::uint8_t CodImporteIni = monitor::settings::bcIini.defaultNumber;
  std::uint8_t CodImporteFin = monitor::settings::bcIfin.defaultNumber;
  std::uint8_t NumDecimals = monitor::settings::bcDec.defaultNumber;
  bool ConectorActive = monitor::settings::qzConectorActive.defaultText != "0";
  std::string pathConector{monitor::settings::qzConectorPath.defaultText};
  bool zeViveActive = monitor::settings::zeViveActive.defaultText != "0";
  std::string qzZEVivePort{monitor::settings::zeVivePort.defaultText};
  BuiltInSettings builtIn;

  /// Fills every member from the file (read once), the environment and the registry; a
  /// missing file leaves the defaults. True when the file exists. Throws SettingsFileError,
  /// changing nothing, when the file exists but cannot be read or is not a settings file; and
  /// SettingsError at a number that cannot be read or lies outside its range, the members read
  /// before it keeping their new values.
  bool LeerCfgIni(const std::filesystem::path& file);

  /// Writes every stored member, going on past a value it cannot write. False when a value
  /// could not be written; `failedValue` then names the first ("[TESSIVANE] MODO",
  /// "CLAVE_ADMIN").
  bool GuardarConfig(const std::filesystem::path& file, std::string* failedValue = nullptr);

  /// Copies every member of the source except qzModoAnterior.
  void CopyFrom(const Configuracio& source);
};

/// The settings file of the program: Tessivane.ini in the program's folder.
std::filesystem::path rutaConfiguracion();
