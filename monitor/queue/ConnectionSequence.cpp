/*
 * Connects to the machine and leaves it, keeping the caller's connected flag in step. On connect,
 * the flag is set from IsConnected before anything else. A connection is then logged and its
 * balance checked, while a refusal is logged with the machine's error code and shown. Leaving
 * stores the exit balance before Disconnect, while the machine can still be read.
 */
#include "monitor/queue/ConnectionSequence.h"

#include <utility>

#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/machine/MachineCallLog.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/JournalRecovery.h"

ConnectionSequence::ConnectionSequence(std::function<void(bool)> setConnected)
    : setConnected_(std::move(setConnected)) {}

void ConnectionSequence::connect(const std::string& address) {
  MachineObject& machine = machineObject();
  machine.Connect(address);
  machine.setConnectOption(true);
  const bool connected = machine.IsConnected();
  // Set before checkBalanceAtConnection, because the machine is read only while the flag says
  // connected.
  setConnected_(connected);
  if (connected) {
    modTessivane::LogConnect("CONECTARMORVA", "CONNECT_OK");
    modTessivane::checkBalanceAtConnection();
    return;
  }
  const int code = machine.ErrorCode();
  const std::string description = machine.ErrorDescription();
  modTessivane::LogConnect("CONECTARMORVA", "CONNECT_ERRORQZ" + std::to_string(code));
  showRefusal(code, description);
}

void ConnectionSequence::showRefusal(int code, const std::string& description) {
  modQZ::Mensaje(ModIdi::TextoComun("errorDeMorvantile", "Error de Morvantile"),
                 ModIdi::TextoComun("problemaComunicacion", "Existe un problema de comunicación con Morvantile.") +
                     "\n" + ModIdi::TextoComun("consulteConSuTecnico", "Consulte con su técnico el siguiente error:") +
                     "\n" + std::to_string(code) + ": " + description,
                 0);
  // A code of 0 logs a plain communication error without the code or description.
  modQZ::EscribirLog(code != 0 ? ">>> Error Morvantile: " + std::to_string(code) + " - " + description
                               : ">>> Error de comunicación con Morvantile");
}

void ConnectionSequence::disconnect() {
  // Must come before Disconnect, since afterwards the machine can no longer be read.
  modTessivane::GuardaSaldoExit();
  machineObject().Disconnect();
  modTessivane::LogConnect("DESCONECTARMORVA", "DISCONNECT_OK");
  setConnected_(false);
}
