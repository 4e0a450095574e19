#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

/// A settings value that is not a number in its member's range: the load stops at it.
class SettingsError : public std::runtime_error {
 public:
  SettingsError(std::string section, std::string key, std::string value);
  const std::string& section() const { return section_; }
  const std::string& key() const { return key_; }
  const std::string& value() const { return value_; }

 private:
  std::string section_;
  std::string key_;
  std::string value_;
};

/// The monitor's settings: Tessivane.ini in the program's folder, and the role passwords in
/// the registry (HKLM\Software\Morvantile\Tessivane). Texts are UTF-8; flags are 0 or 1.
class Configuracio {
 public:
  std::string qzIP;
  std::string qzOrbanexQZPath;
  std::string qzModo = "AUTO";
  std::string qzModoConfig = "AUTO";
  std::string qzModoAnterior;
  std::int16_t qzRefresco = 2;
  std::uint8_t qzMinimizado = 0;
  std::uint8_t qzBloquearPagos = 0;
  std::uint8_t qzPreguntarAnular = 1;
  std::uint8_t qzSinImpresora = 0;
  std::uint8_t qzPreguntarCto = 1;
  std::uint8_t qzBotonAcceso = 0;
  std::uint8_t qzPagosAdmin = 0;
  std::uint8_t qzSinHora = 0;
  std::uint8_t qzColIdCaja = 0;
  std::uint8_t qzColId2 = 0;
  std::uint8_t qzColVendedor = 0;
  std::uint8_t qzColTerminal = 0;
  std::uint8_t qzColFormaPago = 0;
  std::string ClaveAutorizado;
  std::string ClaveAdmin;
  std::string ClaveTecnico;
  std::uint8_t EAN = 0;
  bool IndicaCodigoTicket = false;
  std::uint8_t CodTicketIni = 0;
  std::uint8_t CodTicketFin = 0;
  std::uint8_t CodImporteIni = 0;
  std::uint8_t CodImporteFin = 0;
  std::uint8_t NumDecimals = 0;
  bool ConectorActive = false;
  std::string pathConector;
  bool zeViveActive = true;
  std::string qzZEVivePort = "16501";

  /// Fills every member from the file and the registry; a missing file leaves the defaults.
  /// True when the file exists. A number that cannot be read throws SettingsError, the
  /// members read before it keeping their new values.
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
