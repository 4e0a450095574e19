#pragma once

#include <string>

#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/SimulatedMachine.h"

// The choice of the cash machine's client, by the setting "machine_client": "simulated" (the
// default, and the only client so far) plays the machine in software, keeping its money in the
// folder "simulated_machine" of the program's folder and answering from the script file named
// by the setting "simulated_machine_script" (none by default). A real machine's client plugs in
// here as one more name. Every client runs on a worker thread of its own (MachineThread).

/// How the configured client is made; empty, with the reason in `error`, when the setting
/// names no known client. The simulated machine tells `moneyMoved` of each call that moved
/// money, before the call answers.
MachineObjectFactory configuredMachineFactory(std::string* error = nullptr,
                                              SimulatedMachine::MoneyMoved moneyMoved = {});

/// Installs the configured client as the program's machine object (made on first use). False,
/// with the reason in `error`, when the setting names no known client.
bool installConfiguredMachine(std::string* error = nullptr);
