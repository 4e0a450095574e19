#include "suite/screens/ConnectSequence.h"

#include <memory>

#include "platform/ComputerName.h"
#include "platform/Cp1252.h"
#include "platform/Sockets.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectRules.h"
#include "suite/screens/ConnectSequenceForTests.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Prompts.h"

namespace {

constexpr std::string_view kSection = "pnlMessageBox";

std::optional<std::vector<platform::NetworkAdapter>> fixedAdapters;
std::optional<std::string> fixedComputerName;

wxString text(std::string_view key, std::string_view defaultText) { return GetText(kSection, key, defaultText); }

void tell(Prompts& prompts, std::string_view titleKey, std::string_view defaultTitle, std::string_view textKey,
          std::string_view defaultText) {
  prompts.Tell(text(titleKey, defaultTitle), text(textKey, defaultText), text("aceptar", "ACEPTAR"));
}

// What stopped a connection before the login had succeeded.
enum class ConnectionFailure { BadPort, BadSeed, BadAddress, NoLogin };

struct FailureText {
  std::string_view key;
  std::string_view text;
};

FailureText failureText(ConnectionFailure failure) {
  switch (failure) {
    case ConnectionFailure::BadPort:
      return {"errorConexionQZ1",
              "La configuración de la conexión con el Morvantile no es correcta.\n"
              " El puerto no es número válido."};
    case ConnectionFailure::BadSeed:
      return {"errorConexionQZ2",
              "La configuración de la conexión con el Morvantile no es correcta.\n"
              " La clave seed no es número válido."};
    case ConnectionFailure::BadAddress:
      return {"errorConexionQZ3",
              "La configuración de la conexión con el Morvantile no es correcta.\n"
              " La dirección de red es errónea."};
    case ConnectionFailure::NoLogin: break;
  }
  return {"errorConexionQZ4", "Tiempo de conexión con el Morvantile excedido."};
}

// Why the connection could not be made (title "CONEXIÓN CON EL MORVANTILE", button VOLVER);
// always false, the sequence ends.
bool tellConnectionFailure(Prompts& prompts, ConnectionFailure failure) {
  const FailureText message = failureText(failure);
  prompts.Tell(text("conexionQZ", "CONEXIÓN CON EL MORVANTILE"), text(message.key, message.text),
               text("volver", "VOLVER"));
  return false;
}

// The connection the next connect screen offers, and the next run's.
void saveConnection(const wxString& address, const wxString& port, const wxString& seed) {
  WriteIni(kCredentialsFile, "pnlConnectar", "ip", address);
  WriteIni(kCredentialsFile, "pnlConnectar", "port", port);
  WriteIni(kCredentialsFile, "pnlConnectar", "seed", seed);
}

std::vector<platform::NetworkAdapter> pcNetworkAdapters() {
  return fixedAdapters ? *fixedAdapters : platform::networkAdapters();
}

std::optional<std::string> pcComputerName() { return fixedComputerName ? fixedComputerName : platform::computerName(); }

}  // namespace

ConnectSequence::ConnectSequence(Prompts& prompts, bool supportMailboxIsDefault)
    : prompts(prompts), supportMailboxIsDefault(supportMailboxIsDefault) {}

bool ConnectSequence::ConnectTyped(const TypedConnection& typed) {
  const std::optional<std::uint16_t> port = parseConnectPort(std::string(typed.port.utf8_str()));
  if (!port) return tellConnectionFailure(prompts, ConnectionFailure::BadPort);
  const std::optional<std::uint32_t> seed = parseConnectSeed(std::string(typed.seed.utf8_str()));
  if (!seed) return tellConnectionFailure(prompts, ConnectionFailure::BadSeed);
  const std::optional<std::string> address = resolvedAddress(typed.address);
  if (!address) return tellConnectionFailure(prompts, ConnectionFailure::BadAddress);
  if (!LogIn({*address, *port, *seed})) return false;
  saveConnection(typed.address, typed.port, typed.seed);
  return Finish(CheckSerial() && AdoptPcGateway() && CheckControllerVersion() && Checked(readRestartState()) &&
                Checked(machineState.readDeviceTable()));
}

bool ConnectSequence::ConnectFound(const std::string& address) {
  const std::optional<std::string> host = platform::dottedIpv4(address);
  if (!host) return tellConnectionFailure(prompts, ConnectionFailure::BadAddress);
  const std::uint16_t port = settings::controllerPort.value();
  const auto seed = static_cast<std::uint32_t>(settings::controllerSeed.value());
  if (!LogIn({*host, port, seed})) return false;
  saveConnection(wxString::FromUTF8(address), std::to_string(port), std::to_string(seed));
  return Finish(AdoptPcGateway() && CheckControllerVersion() && CheckSerial() && Checked(readRestartState()) &&
                Checked(machineState.readDeviceTable()));
}

bool ConnectSequence::LogIn(const ConnectionSettings& settings) {
  return openControllerLink(settings) || tellConnectionFailure(prompts, ConnectionFailure::NoLogin);
}

bool ConnectSequence::CheckSerial() { return Checked(machineState.readMachineSerial()) && PassSerialGate(); }

// Asks for a serial when the machine needs one and writes an accepted one to the controller.
// False, after its message, when the sequence must end: a malformed entry, or a cancelled
// prompt on a machine without serial (unless the PC is one of the maker's).
bool ConnectSequence::PassSerialGate() {
  if (!serialNeedsPrompt(machineState.serial, supportMailboxIsDefault)) return true;
  const std::optional<wxString> entry =
      prompts.AskSerial(text("assignarQZSerial", "ASIGNAR Nº QZSERIAL"), text("aceptar", "ACEPTAR"));
  if (!entry) return mayGoOnWithoutSerial(machineState.serial, pcComputerName());
  if (!isAcceptableSerialEntry(*entry)) {
    TellMalformedSerial(prompts);
    return false;
  }
  machineState.assignMachineSerial(platform::toCp1252(*entry));  // a refusal does not stop the sequence
  return true;
}

bool ConnectSequence::AdoptPcGateway() {
  if (!Checked(machineState.readNetworkConfig())) return false;
  AdoptPcGatewayIntoMachine();
  return true;
}

// The version gate, then setting 18 where the firmware has it (a failure there does not stop
// the sequence).
bool ConnectSequence::CheckControllerVersion() {
  if (!PassVersionGate()) return false;
  if (needsSetting18(machineState.firmwareVersion)) machineState.readSetting18();
  return true;
}

// A controller older than 2.70 gets its message and the start screen, and nothing of this
// connection is written to it: no gateway written back, no restart.
bool ConnectSequence::PassVersionGate() {
  if (isSupportedFirmware(machineState.firmwareVersion)) return true;
  machineState.networkDirty = false;
  machineState.restartPending = false;
  tell(prompts, "antiguaNodrix0", "VERSIÓN ANTIGUA DE LA NODRIX", "antiguaNodrix1",
       "Esta versión de la Nodrix no es compatible con la Orbanex");
  prompts.ShowScreen(ScreenId::Inicial, ScreenId::Connectar);
  return false;
}

bool ConnectSequence::Checked(bool succeeded) { return CheckedCommand(prompts, succeeded); }

// The main menu (or the model screen for a machine without devices) when the machine was
// provisioned, else the link is closed again.
bool ConnectSequence::Finish(bool provisioned) {
  if (!provisioned) {
    DisconnectMachine(prompts);
    return false;
  }
  const ScreenChange next = screenAfterConnect(machineState.currentDevices);
  prompts.ShowScreen(next.target, next.from);
  return true;
}

std::optional<std::string> resolvedAddress(const wxString& host) { return platform::dottedIpv4(platform::toCp1252(host)); }

void TellMalformedSerial(Prompts& prompts) {
  tell(prompts, "assignarQZSerial", "ASIGNAR Nº QZSERIAL", "errorQZSerial", "El QZSerial introducido no es correcto");
}

bool openControllerLink(const ConnectionSettings& settings) {
  machineState.networkDirty = false;
  machineState.restartPending = false;
  machineState.settingsChanged = false;
  machineState.updateLookupDone = false;
  machineState.AvailableLogDays.reset();
  machineState.LogDaySelection = {};
  controllerLink = std::make_unique<UtilsSocket>(settings);
  return controllerLink->Connect();
}

bool readRestartState() {
  machineState.settingsChanged = false;
  if (!controllerLink || !controllerLink->SendCommand(40)) return false;
  machineState.restartPending = restartPendingOf(controllerLink->lastReply());
  return true;
}

void AdoptPcGatewayIntoMachine() {
  if (adoptPcGateway(machineState.network, pcNetworkAdapters())) machineState.networkDirty = true;
}

void setPcNetworkAdapters(std::optional<std::vector<platform::NetworkAdapter>> adapters) {
  fixedAdapters = std::move(adapters);
}

void setPcComputerName(std::optional<std::string> name) { fixedComputerName = std::move(name); }
