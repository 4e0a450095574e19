/*
 * Holds the settings editor's rules apart from any window. The constructor copies the program's
 * settings into copy_ and spreads them over the fields, and each edit or toggle changes the fields
 * and sets pending_. save checks the fields in a fixed order, then GuardarCambios moves them back
 * into the copy, which is written to the file and made the program's settings. The refresh period
 * is read in the user's number format by first rewriting it in the C locale's spelling, and the
 * connector path can be filled from the registry. Every message and question goes through
 * modQZ::Mensaje with texts from ModIdi.
 */
#include "monitor/foundation/dialogs/SettingsEditorRules.h"

#include <cmath>

#include "monitor/foundation/ConnectorProgram.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/UserLocale.h"
#include "platform/CLocaleFormat.h"

namespace monitor {

namespace {

constexpr std::string_view kConnectorKey = "Morvantile\\DEDiraravez";
// Element i of btnModo stands for kModes[i]; the constructor and GuardarCambios both map between
// the two by this order.
constexpr std::array<const char*, 3> kModes = {"AUTO", "MANUAL", "SEMI"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only spaces and tabs are stripped, at both ends; any other blank stays in the text and makes
// plainNumber fail.
std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The number in the "C" locale's spelling: the user's thousands separators dropped, the
// user's decimal separator made a point. Nothing when the text holds anything but a sign,
// digits, separators and an exponent, or a thousands separator stands elsewhere than between
// groups of three digits (the first group one to three).
std::optional<std::string> plainNumber(std::string_view text, const NumericConventions& conventions) {
  text = trimmedBlanks(text);
  std::string plain;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
  bool digits = false;
  bool point = false;
  bool grouped = false;       // a thousands separator was seen
  std::size_t groupDigits = 0;  // digits since the start, or since the last thousands separator
  // Before the first thousands separator the leading group may hold one to three digits; after it,
  // every group must hold exactly three.
  const auto groupEnds = [&] { return grouped ? groupDigits == 3 : groupDigits <= 3; };
  while (pos < text.size()) {
    const std::string_view rest = text.substr(pos);
    if (isDigit(text[pos])) {
      plain += text[pos++];
      digits = true;
      ++groupDigits;
    } else if (!point && rest.substr(0, conventions.decimalSeparator.size()) == conventions.decimalSeparator) {
      // A point after grouping needs a complete last group: with "." for thousands and "," for
      // decimals, "1.23,4" fails while "1.234,5" gives "1234.5".
      if (grouped && groupDigits != 3) return std::nullopt;
      plain += '.';
      point = true;
      pos += conventions.decimalSeparator.size();
    } else if (!point && digits && !conventions.thousandsSeparator.empty() &&
               rest.substr(0, conventions.thousandsSeparator.size()) == conventions.thousandsSeparator) {
      if (!groupEnds()) return std::nullopt;
      grouped = true;
      groupDigits = 0;
      pos += conventions.thousandsSeparator.size();
    } else {
      // Anything else ends the mantissa; only an exponent or the end of the text may follow.
      break;
    }
  }
  // No digit at all ("+", ",5") fails, and so does a grouped number without a point that ends
  // short, e.g. "12.34" with "." for thousands leaves groupDigits at 2.
  if (!digits || (grouped && !point && groupDigits != 3)) return std::nullopt;
  // The exponent is 'e' or 'E', an optional sign and at least one digit, so "1e" and "1e+" fail.
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    plain += text[pos++];
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
    const std::size_t exponentStart = pos;
    while (pos < text.size() && isDigit(text[pos])) plain += text[pos++];
    if (pos == exponentStart) return std::nullopt;
  }
  // Any text left after the number fails it, e.g. "12 s".
  if (pos != text.size()) return std::nullopt;
  return plain;
}

// The title is always the common configuration-error text; the style goes to Mensaje unchanged.
void showSettingsError(const char* key, const char* text, int style) {
  modQZ::Mensaje(ModIdi::TextoComun("errorConfiguracion", "Error de configuración"), ModIdi::TextoComun(key, text),
                 style);
}

// The answer counts as yes only when Mensaje, asked with style 4, returns 6.
bool askYes(const std::string& title, const std::string& text) { return modQZ::Mensaje(title, text, 4) == 6; }

std::uint8_t flag(bool pressed) { return pressed ? 1 : 0; }

// The connector file the connector's registry value names, when it is there.
std::optional<std::string> registeredConnector() {
  const std::string registered = modRegistry::LeerClave(kConnectorKey, "Path", "");
  if (registered.empty()) return std::nullopt;
  const std::filesystem::path file = connectorProgram(registered);
  if (!modQZ::ExisteFichero(file)) return std::nullopt;
  return file.string();
}

}  // namespace

// The text is rewritten in C spelling, parsed and rounded with nearbyint in the current rounding
// mode, which by default sends halves to the even number: "2,5" with a comma decimal gives 2.
std::optional<std::int16_t> refreshPeriod(std::string_view text) {
  const std::optional<std::string> plain = plainNumber(text, numericConventions());
  if (!plain) return std::nullopt;
  const double rounded = std::nearbyint(platform::parseDoubleC(*plain));
  // The negated range test also turns away an exponent that overflows to infinity, such as
  // "1e999", as well as "1e10".
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

// At most five ASCII digits, with no sign or blank, so the value always fits in a long; "0" and
// "65536" fail, while leading zeros pass ("00080" is 80).
bool isListeningPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  long port = 0;
  for (char c : text) {
    if (!isDigit(c)) return false;
    port = port * 10 + (c - '0');
  }
  return port >= 1 && port <= 65535;
}

// Every flag compares its stored value with 1, so any other value shows the toggle off. btnCfg[4]
// and btnCol[0] stay false, and no mode is pressed when qzModoConfig matches none of kModes.
CfgMonitorEditor::CfgMonitorEditor(const Configuracio& program) {
  copy_.CopyFrom(program);
  for (std::size_t i = 0; i < kModes.size(); ++i) fields_.btnModo[i] = copy_.qzModoConfig == kModes[i];
  fields_.tbCfg[0] = copy_.qzIP;
  fields_.tbCfg[1] = std::to_string(copy_.qzRefresco);
  fields_.btnCol[1] = copy_.qzColIdCaja == 1;
  fields_.btnCol[2] = copy_.qzColId2 == 1;
  fields_.btnCol[3] = copy_.qzColTerminal == 1;
  fields_.btnCol[4] = copy_.qzColVendedor == 1;
  fields_.btnCol[5] = copy_.qzColFormaPago == 1;
  fields_.btnCfg[0] = copy_.qzMinimizado == 1;
  fields_.btnCfg[1] = copy_.qzBotonAcceso == 1;
  fields_.btnCfg[2] = copy_.qzSinImpresora == 1;
  fields_.btnCfg[3] = copy_.qzBloquearPagos == 1;
  fields_.btnCfg[5] = copy_.qzPreguntarCto == 1;
  fields_.btnCfg[6] = copy_.qzPreguntarAnular == 1;
  fields_.btnConector[0] = copy_.zeViveActive;
  fields_.btnConector[1] = copy_.ConectorActive;
  fields_.tbCfg[3] = copy_.qzZEVivePort;
  fields_.tbCfg[2] = copy_.pathConector;
  // With the connector on but no path stored, the path comes from the registry, or stays empty
  // when none is found there.
  if (fields_.btnConector[1] && fields_.tbCfg[2].empty()) fields_.tbCfg[2] = registeredConnector().value_or("");
}

CfgMonitorEditor::ConnectorFields CfgMonitorEditor::MostrarConector() const {
  return {fields_.btnConector[0], fields_.btnConector[1]};
}

void CfgMonitorEditor::editText(int index, std::string text) {
  // at() throws std::out_of_range for an index outside 0 to 3, before anything is marked as
  // changed.
  fields_.tbCfg.at(static_cast<std::size_t>(index)) = std::move(text);
  pending_ = true;
}

void CfgMonitorEditor::pressCfg(int index) {
  bool& pressed = fields_.btnCfg.at(static_cast<std::size_t>(index));
  pressed = !pressed;
  pending_ = true;
}

void CfgMonitorEditor::pressCol(int index) {
  bool& pressed = fields_.btnCol.at(static_cast<std::size_t>(index));
  pressed = !pressed;
  pending_ = true;
}

void CfgMonitorEditor::pressModo(int index) {
  // Pressing the mode already chosen returns without marking changes; otherwise exactly the
  // pressed mode ends up on.
  if (fields_.btnModo.at(static_cast<std::size_t>(index))) return;
  for (std::size_t i = 0; i < fields_.btnModo.size(); ++i) fields_.btnModo[i] = static_cast<int>(i) == index;
  pending_ = true;
}

// Unlike the other toggles, this writes straight into copy_. Turning the connector on or off both
// refill the path from the registry when a connector file is found there.
void CfgMonitorEditor::pressConector(int index) {
  bool& pressed = fields_.btnConector.at(static_cast<std::size_t>(index));
  pressed = !pressed;
  if (index == 0) {
    copy_.zeViveActive = pressed;
  } else {
    copy_.ConectorActive = pressed;
    if (const std::optional<std::string> file = registeredConnector()) fields_.tbCfg[2] = *file;
  }
  pending_ = true;
}

void CfgMonitorEditor::connectorChosen(const std::optional<std::string>& path) {
  // Going through editText marks the change; a cancelled dialog leaves both the path and pending_
  // as they were.
  if (path) editText(2, *path);
}

CfgMonitorEditor::Field CfgMonitorEditor::enterInRefresh() {
  // A bad text is reported, replaced by the stored period, and the focus goes back to the refresh
  // field.
  if (refreshPeriod(fields_.tbCfg[1])) return Field::None;
  showSettingsError("errorConfiguracion2", "Se esperaba un valor númerico", 0);
  fields_.tbCfg[1] = std::to_string(copy_.qzRefresco);
  return Field::Refresh;
}

CfgMonitorEditor::Field CfgMonitorEditor::testConnection() {
  const std::string& address = fields_.tbCfg[0];
  // With an empty address nothing is tried, and the monitor's connected state is left as it was.
  if (address.empty()) return Field::None;
  const MachineGate::Pass pass = machineGate().enter();
  // Without a pass from the machine gate nothing is tried and the connected state is left alone.
  if (!pass) return Field::None;
  MainWindowServices* mainWindow = installedService<MainWindowServices>();
  Field focus = Field::None;
  try {
    MachineObject& machine = machineObject();
    // An open monitor connection is dropped first, because the test uses the same machine object.
    if (mainWindow && mainWindow->Conectado()) machine.Disconnect();
    machine.Connect(address);
    if (machine.IsConnected()) {
      machine.Disconnect();
      modQZ::Mensaje("Morvantile", ModIdi::TextoComun("conexionEstablecida", "Conexión establecida"), 64);
    } else {
      modQZ::Mensaje("Morvantile", ModIdi::TextoComun("NoSePuedeConectar", "No se puede conectar con Morvantile"), 48);
      focus = Field::Address;
    }
  } catch (const MachineError& error) {
    modQZ::Mensaje(ModIdi::TextoComun("errorConectarMorvantile", "Error al conectar con Morvantile"),
                   "Error nº " + std::to_string(error.number()) + " - " + error.what(), 0);
  }
  // After any test that ran, the main window counts as disconnected, even if it was never
  // connected.
  if (mainWindow) mainWindow->setConectado(false);
  return focus;
}

// The checks run in this order: the question, the refresh period, the port (only while the order
// server is on), then the connector file (only while the connector is on, and the user may go on
// without it). GuardarCambios and the write come only after all of them.
CfgMonitorEditor::SaveOutcome CfgMonitorEditor::save(const std::filesystem::path& file) {
  const std::string attention = ModIdi::TextoComun("atencion", "¡Atención!");
  if (!askYes(attention, ModIdi::TextoComun("deseaGuardar", "¿Desea guardar los cambios?"))) {
    return {false, Field::None};
  }
  if (!refreshPeriod(fields_.tbCfg[1])) {
    showSettingsError("errorConfiguracion2", "Se requiere un valor numérico", 16);
    return {false, Field::Refresh};
  }
  if (fields_.btnConector[0] && !isListeningPort(fields_.tbCfg[3])) {
    showSettingsError("errorConfiguracion5", "Falta el puerto del ZEVive", 48);
    return {false, Field::Port};
  }
  if (fields_.btnConector[1] && !modQZ::ExisteFichero(connectorProgram(fields_.tbCfg[2]))) {
    const std::string question =
        ModIdi::TextoComun("errorConfiguracion6", "No se encuentra el DEDiraravez.exe en la ubicación especificada") +
        "\n" + ModIdi::TextoComun("errorConfiguracion4", "¿Desea continuar igualmente?");
    if (!askYes(ModIdi::TextoComun("errorConfiguracion", "Error de configuración"), question)) {
      return {false, Field::Path};
    }
  }
  GuardarCambios();
  std::string failedValue;
  // GuardarCambios has already filled copy_, so after a failed write the copy holds the fields,
  // pending_ stays set and the message shows failedValue.
  if (!copy_.GuardarConfig(file, &failedValue)) {
    modQZ::Mensaje(ModIdi::TextoComun("errorConfiguracion", "Error de configuración"),
                   ModIdi::TextoComun("errorGuardarConfiguracion", "No se ha podido guardar la configuración:") + " " +
                       failedValue,
                   16);
    return {false, Field::None};
  }
  // The program's settings are replaced only after a successful write.
  GlobalVars::configuracio() = copy_;
  pending_ = false;
  return {true, Field::None};
}

bool CfgMonitorEditor::leave() {
  // With no pending changes the window closes without a question.
  if (!pending_) return true;
  return askYes(ModIdi::TextoComun("atencion", "¡Atención!"),
                ModIdi::TextoComun("deseaSalir", "¿Desea salir sin guardar los cambios?"));
}

void CfgMonitorEditor::GuardarCambios() {
  copy_.qzIP = fields_.tbCfg[0];
  // qzModoAnterior always takes the mode held before, and qzModo stays unchanged when no mode
  // button is pressed.
  copy_.qzModoAnterior = copy_.qzModo;
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    if (fields_.btnModo[i]) {
      copy_.qzModo = kModes[i];
      break;
    }
  }
  // A text that is no number keeps the stored period; save has already checked the text before it
  // calls this.
  copy_.qzRefresco = refreshPeriod(fields_.tbCfg[1]).value_or(copy_.qzRefresco);
  copy_.qzMinimizado = flag(fields_.btnCfg[0]);
  copy_.qzBloquearPagos = flag(fields_.btnCfg[3]);
  copy_.qzPreguntarAnular = flag(fields_.btnCfg[6]);
  copy_.qzSinImpresora = flag(fields_.btnCfg[2]);
  copy_.qzPreguntarCto = flag(fields_.btnCfg[5]);
  copy_.qzBotonAcceso = flag(fields_.btnCfg[1]);
  copy_.qzColId2 = flag(fields_.btnCol[2]);
  copy_.qzColIdCaja = flag(fields_.btnCol[1]);
  copy_.qzColTerminal = flag(fields_.btnCol[3]);
  copy_.qzColVendedor = flag(fields_.btnCol[4]);
  copy_.qzColFormaPago = flag(fields_.btnCol[5]);
  copy_.zeViveActive = fields_.btnConector[0];
  copy_.qzZEVivePort = fields_.tbCfg[3];
  copy_.ConectorActive = fields_.btnConector[1];
  copy_.pathConector = fields_.tbCfg[2];
}

}  // namespace monitor
