/*
 * Chooses the machine client from the settings and builds a factory for it; only "simulated" is
 * accepted. The factory wraps a SimulatedMachine in a MachineThread. The simulated machine's
 * script file is read and parsed each time the factory is called, not when the factory is made.
 */
#include "monitor/machine/MachineClients.h"

#include <fstream>
#include <sstream>

#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Program.h"
#include "monitor/machine/MachineThread.h"

namespace {

// The script's lines; lines that cannot be read are logged and left out.
std::vector<ScriptedCall> simulatedMachineScript() {
  // An empty setting means no script, and nothing is logged.
  const std::string file = GlobalVars::configuracio().builtIn.simulatedMachineScript;
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    modQZ::EscribirLog("SIMULATED_MACHINE_SCRIPT_ERROR: cannot read " + file);
    return {};
  }
  std::ostringstream text;
  // The whole file is read at once, in binary mode, so parseScript sees the bytes unchanged.
  text << in.rdbuf();
  std::vector<std::string> errors;
  std::vector<ScriptedCall> script = parseScript(text.str(), errors);
  // Each parse error is logged with the file name, and the lines that did parse are still played.
  for (const std::string& error : errors) modQZ::EscribirLog("SIMULATED_MACHINE_SCRIPT_ERROR: " + file + " " + error);
  return script;
}

}  // namespace

MachineObjectFactory configuredMachineFactory(std::string* error, SimulatedMachine::MoneyMoved moneyMoved) {
  const std::string client = GlobalVars::configuracio().builtIn.machineClient;
  if (client != "simulated") {
    if (error) *error = "unknown cash machine client \"" + client + "\" (setting machine_client)";
    return {};
  }
  // moneyMoved is captured by value, so every machine the factory makes gets its own copy of the
  // callback.
  return [moneyMoved] {
    return std::make_unique<MachineThread>(std::make_unique<SimulatedMachine>(
        monitor::programFolder() / "simulated_machine", simulatedMachineScript(), moneyMoved));
  };
}

bool installConfiguredMachine(std::string* error) {
  // When the client is unknown, `error` has already been filled and nothing is installed.
  MachineObjectFactory factory = configuredMachineFactory(error);
  if (!factory) return false;
  installMachineObjectFactory(std::move(factory));
  return true;
}
