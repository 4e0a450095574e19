#include "monitor/foundation/Configuracio.h"

#include <limits>
#include <optional>

#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Registry.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTessivaneKey = "Morvantile\\Tessivane";
constexpr std::string_view kConnectorKey = "Morvantile\\DEDiraravez";

// Reads the values of one section of the settings file.
class SectionReader {
 public:
  SectionReader(const fs::path& file, std::string_view section) : file_(file), section_(section) {}

  std::string text(std::string_view key, std::string_view defaultText) const {
    return modQZ::LeerIni(file_, section_, key, defaultText);
  }

  long number(std::string_view key, std::string_view defaultText, long minimum, long maximum) const {
    const std::string value = text(key, defaultText);
    const std::optional<long> number = monitor::parseRoundedNumber(value, minimum, maximum);
    if (!number) throw SettingsError(std::string(section_), std::string(key), value);
    return *number;
  }

  std::uint8_t byte(std::string_view key, std::string_view defaultText) const {
    return static_cast<std::uint8_t>(number(key, defaultText, 0, 255));
  }

  // A switch that counts as on unless its text is exactly "0".
  bool switchOn(std::string_view key, std::string_view defaultText) const { return text(key, defaultText) != "0"; }

  // True exactly when the value is the number 1.
  bool isOne(std::string_view key) const {
    const std::string value = text(key, "0");
    const std::optional<double> number = monitor::parseNumber(value);
    if (!number) throw SettingsError(std::string(section_), std::string(key), value);
    return *number == 1.0;
  }

 private:
  const fs::path& file_;
  std::string_view section_;
};

// Writes values, remembering the first that could not be written.
class SettingsWriter {
 public:
  explicit SettingsWriter(const fs::path& file) : file_(file) {}

  void text(std::string_view section, std::string_view key, std::string_view value) {
    if (!modQZ::EscribirIni(file_, section, key, value)) fail(std::string("[").append(section).append("] ").append(key));
  }

  void number(std::string_view section, std::string_view key, long value) {
    text(section, key, std::to_string(value));
  }

  void flag(std::string_view section, std::string_view key, bool on) { text(section, key, on ? "1" : "0"); }

  void registry(std::string_view name, std::string_view value) {
    if (modRegistry::EscribirValor("HKLM", "Software\\" + std::string(kTessivaneKey), name, "S", value) != 0) {
      fail(std::string(name));
    }
  }

  void deleteRegistry(std::string_view name) {
    if (modRegistry::BorrarValor("HKLM", "Software\\" + std::string(kTessivaneKey), name) != 0) fail(std::string(name));
  }

  bool succeeded(std::string* failedValue) const {
    if (failedValue) *failedValue = firstFailure_;
    return firstFailure_.empty();
  }

 private:
  void fail(std::string value) {
    if (firstFailure_.empty()) firstFailure_ = std::move(value);
  }

  const fs::path& file_;
  std::string firstFailure_;
};

}  // namespace

SettingsError::SettingsError(std::string section, std::string key, std::string value)
    : std::runtime_error("[" + section + "] " + key + " is not a number: \"" + value + "\""),
      section_(std::move(section)),
      key_(std::move(key)),
      value_(std::move(value)) {}

bool Configuracio::LeerCfgIni(const fs::path& file) {
  const SectionReader morvantile(file, "MORVANTILE");
  qzIP = morvantile.text("IP", "");
  qzOrbanexQZPath = morvantile.text("ORBANEXQZ", monitor::programFolder().string());

  const SectionReader tessivane(file, "TESSIVANE");
  qzModo = tessivane.text("MODO", "AUTO");
  qzModoConfig = qzModo;
  qzRefresco = static_cast<std::int16_t>(tessivane.number("REFRESCO", "2", std::numeric_limits<std::int16_t>::min(),
                                                          std::numeric_limits<std::int16_t>::max()));
  qzMinimizado = tessivane.byte("MINIMIZADO", "0");
  qzBloquearPagos = tessivane.byte("BLOQUEARPAGOS", "0");
  qzPreguntarAnular = tessivane.byte("PREGUNTARANULAR", "1");
  qzSinImpresora = tessivane.byte("SINIMPRESORA", "0");
  qzPreguntarCto = tessivane.byte("PREGUNTARCTO", "1");
  qzBotonAcceso = tessivane.byte("BOTONACCESO", "0");
  qzPagosAdmin = tessivane.byte("PAGOSADMIN", "0");
  qzSinHora = tessivane.byte("SINHORA", "0");
  qzColId2 = tessivane.byte("COLID2", "0");
  qzColIdCaja = tessivane.byte("COLIDCAJA", "0");
  qzColVendedor = tessivane.byte("COLVENDEDOR", "0");
  qzColTerminal = tessivane.byte("COLTERMINAL", "0");
  qzColFormaPago = tessivane.byte("COLFORMAPAGO", "0");

  ClaveAdmin = modRegistry::LeerClave(kTessivaneKey, "CLAVE_ADMIN", "");
  ClaveTecnico = modRegistry::LeerClave(kTessivaneKey, "CLAVE_TECNICO", "");
  ClaveAutorizado = modRegistry::LeerClave(kTessivaneKey, "CLAVE_AUTORIZADO", "");

  const SectionReader barcode(file, "BARCODE");
  EAN = barcode.byte("BCEAN", "0");
  IndicaCodigoTicket = barcode.isOne("BCTPRE");
  CodTicketIni = barcode.byte("BCTINI", "0");
  CodTicketFin = barcode.byte("BCTFIN", "0");
  CodImporteIni = barcode.byte("BCIINI", "0");
  CodImporteFin = barcode.byte("BCIFIN", "0");
  NumDecimals = barcode.byte("BCDEC", "0");

  const SectionReader connector(file, "CONECTOR");
  zeViveActive = connector.switchOn("zeViveActive", "1");
  qzZEVivePort = connector.text("ZEVivePort", "16501");
  ConectorActive = connector.switchOn("QZConectorActive", "0");
  pathConector = connector.text("QZConectorPath", "");
  if (pathConector.empty() && ConectorActive) pathConector = modRegistry::LeerClave(kConnectorKey, "Path", "");

  return modQZ::ExisteFichero(file);
}

bool Configuracio::GuardarConfig(const fs::path& file, std::string* failedValue) {
  SettingsWriter write(file);
  write.text("MORVANTILE", "IP", qzIP);
  write.text("MORVANTILE", "ORBANEXQZ", qzOrbanexQZPath);
  write.text("TESSIVANE", "MODO", qzModo);
  qzModoConfig = qzModo;

  write.number("TESSIVANE", "REFRESCO", qzRefresco);
  write.number("TESSIVANE", "MINIMIZADO", qzMinimizado);
  write.number("TESSIVANE", "BLOQUEARPAGOS", qzBloquearPagos);
  write.number("TESSIVANE", "PREGUNTARANULAR", qzPreguntarAnular);
  write.number("TESSIVANE", "SINIMPRESORA", qzSinImpresora);
  write.number("TESSIVANE", "PREGUNTARCTO", qzPreguntarCto);
  write.number("TESSIVANE", "BOTONACCESO", qzBotonAcceso);
  write.number("TESSIVANE", "PAGOSADMIN", qzPagosAdmin);
  write.number("TESSIVANE", "SINHORA", qzSinHora);
  write.number("TESSIVANE", "COLID2", qzColId2);
  write.number("TESSIVANE", "COLIDCAJA", qzColIdCaja);
  write.number("TESSIVANE", "COLVENDEDOR", qzColVendedor);
  write.number("TESSIVANE", "COLTERMINAL", qzColTerminal);
  write.number("TESSIVANE", "COLFORMAPAGO", qzColFormaPago);

  if (ClaveAdmin.empty() && ClaveAutorizado.empty() && ClaveTecnico.empty()) {
    write.deleteRegistry("CLAVE_ADMIN");
    write.deleteRegistry("CLAVE_AUTORIZADO");
    write.deleteRegistry("CLAVE_TECNICO");
  } else {
    write.registry("CLAVE_ADMIN", ClaveAdmin);
    write.registry("CLAVE_AUTORIZADO", ClaveAutorizado);
    write.registry("CLAVE_TECNICO", ClaveTecnico);
  }

  write.number("BARCODE", "BCEAN", EAN);
  write.flag("BARCODE", "BCTPRE", IndicaCodigoTicket);
  write.number("BARCODE", "BCTINI", CodTicketIni);
  write.number("BARCODE", "BCTFIN", CodTicketFin);
  write.number("BARCODE", "BCIINI", CodImporteIni);
  write.number("BARCODE", "BCIFIN", CodImporteFin);
  write.number("BARCODE", "BCDEC", NumDecimals);

  write.flag("CONECTOR", "ZEViveActive", zeViveActive);
  write.text("CONECTOR", "ZEVivePort", qzZEVivePort);
  write.flag("CONECTOR", "QZConectorActive", ConectorActive);
  write.text("CONECTOR", "QZConectorPath", pathConector);
  return write.succeeded(failedValue);
}

void Configuracio::CopyFrom(const Configuracio& source) {
  const std::string keptModoAnterior = qzModoAnterior;
  *this = source;
  qzModoAnterior = keptModoAnterior;
}

std::filesystem::path rutaConfiguracion() { return monitor::programFolder() / "Tessivane.ini"; }
