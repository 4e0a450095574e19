/*
 * Holds the steps both connection sequences share, and the messages they show through
 * `ShowMessageBox` on the main window, with texts looked up in the "pnlMessageBox" section. The
 * steps share state through the global `machineState` and `controllerLink`. `openControllerLink`
 * resets the pending marks and makes the link, so it comes first. The serial, version and gateway
 * steps then work on what `machineState` holds by that point. `FinishConnection` either shows the
 * next screen or disconnects again.
 */
#include "suite/screens/ConnectSteps.h"

#include <arpa/inet.h>

#include <memory>

#include "platform/ComputerName.h"
#include "platform/Cp1252.h"
#include "platform/Sockets.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectRules.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/StartupOptions.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlMessageBox";

// When set, `pcNetworkAdapters` returns a copy of this list instead of asking the system;
// `std::nullopt` goes back to the system's adapters.
std::optional<std::vector<platform::NetworkAdapter>> fixedAdapters;

wxString text(std::string_view key, std::string_view defaultText) { return GetText(kSection, key, defaultText); }

// A plain notice with only an ACEPTAR button, whose result is not looked at.
void showMessage(Plantilla* mainWindow, std::string_view titleKey, std::string_view defaultTitle,
                 std::string_view textKey, std::string_view defaultText) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, text(titleKey, defaultTitle),
                 text(textKey, defaultText), text("aceptar", "ACEPTAR"));
}

struct FailureText {
  std::string_view key;
  std::string_view text;
};

// `NoLogin` breaks out of the switch to reach the shared timeout text, as any value the switch
// does not name would.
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

// True only when the window's support address equals the address of the built-in support mailbox.
bool supportMailboxIsDefault(const Plantilla* mainWindow) {
  return mainWindow->supportAddress == mailboxAddress(StartupOptions::Mailbox::Support);
}

}  // namespace

std::optional<std::string> resolvedAddress(const wxString& host) {
  const std::optional<in_addr> address = platform::resolveIpv4(platform::toCp1252(host));
  if (!address) return std::nullopt;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &*address, dotted, sizeof dotted);
  return std::string(dotted);
}

// The marks are cleared before the new link exists, so a failed `Connect` leaves nothing pending
// from the earlier machine. Assigning `controllerLink` destroys the previous link object.
bool openControllerLink(const ConnectionSettings& settings) {
  machineState.networkDirty = false;
  machineState.restartPending = false;
  machineState.settingsChanged = false;
  machineState.updateLookupDone = false;
  controllerLink = std::make_unique<UtilsSocket>(settings);
  return controllerLink->Connect();
}

void ShowConnectionFailure(Plantilla* mainWindow, ConnectionFailure failure) {
  const FailureText message = failureText(failure);
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 text("conexionQZ", "CONEXIÓN CON EL MORVANTILE"), text(message.key, message.text),
                 text("volver", "VOLVER"));
}

// Four outcomes: no prompt needed goes on at once. A cancelled prompt leaves the decision to
// `mayGoOnWithoutSerial` with the PC's name. A malformed entry shows its message and ends the
// sequence. An acceptable entry is assigned and the sequence goes on.
bool PassSerialGate(Plantilla* mainWindow) {
  if (!serialNeedsPrompt(machineState.serial, supportMailboxIsDefault(mainWindow))) return true;
  const MessageBoxResult entry =
      ShowMessageBox(mainWindow, MessageBoxMode::SerialField, MessageBoxButtons::CancelOk,
                     text("assignarQZSerial", "ASIGNAR Nº QZSERIAL"), wxString(), text("aceptar", "ACEPTAR"));
  if (!entry.accepted) return mayGoOnWithoutSerial(machineState.serial, platform::computerName());
  if (!isAcceptableSerialEntry(entry.resultText)) {
    ShowMalformedSerial(mainWindow);
    return false;
  }
  machineState.assignMachineSerial(platform::toCp1252(entry.resultText));  // a refusal does not stop the sequence
  return true;
}

void ShowMalformedSerial(Plantilla* mainWindow) {
  showMessage(mainWindow, "assignarQZSerial", "ASIGNAR Nº QZSERIAL", "errorQZSerial",
              "El QZSerial introducido no es correcto");
}

// On unsupported firmware, the message comes first, then the start screen is shown with the
// connect screen recorded as where it came from.
bool PassVersionGate(Plantilla* mainWindow) {
  if (isSupportedFirmware(machineState.firmwareVersion)) return true;
  showMessage(mainWindow, "antiguaNodrix0", "VERSIÓN ANTIGUA DE LA NODRIX", "antiguaNodrix1",
              "Esta versión de la Nodrix no es compatible con la Orbanex");
  mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::Connectar);
  return false;
}

void AdoptPcGatewayIntoMachine() {
  // `networkDirty` is set only when `adoptPcGateway` reports a change, so an unchanged record is
  // not written back.
  if (adoptPcGateway(machineState.network, pcNetworkAdapters())) machineState.networkDirty = true;
}

// `settingsChanged` is cleared even when the command then fails. On failure, `restartPending`
// keeps whatever it held, which `openControllerLink` set to false.
bool readRestartState() {
  machineState.settingsChanged = false;
  if (!controllerLink || !controllerLink->SendCommand(40)) return false;
  machineState.restartPending = restartPendingOf(controllerLink->lastReply());
  return true;
}

// An unprovisioned machine only disconnects; this function shows no screen in that case.
void FinishConnection(Plantilla* mainWindow, bool provisioned) {
  if (!provisioned) {
    DisconnectMachine(mainWindow);
    return;
  }
  const ScreenChange next = screenAfterConnect(machineState.currentDevices);
  mainWindow->ShowPanel(next.target, next.from);
}

std::vector<platform::NetworkAdapter> pcNetworkAdapters() {
  return fixedAdapters ? *fixedAdapters : platform::networkAdapters();
}

void setPcNetworkAdapters(std::optional<std::vector<platform::NetworkAdapter>> adapters) {
  fixedAdapters = std::move(adapters);
}
