/*
 * Gives tests the program's machine object. The constructor installs a factory that builds a
 * SimulatedMachine in the folder's "simulated_machine" subfolder and wraps it in a MachineThread,
 * and keeps a raw pointer so script() can reach it; the destructor clears the factory and the wait
 * guard. The ledger readers parse the file the simulated machine writes, and reconciliation passes
 * the database, that ledger and the sales to a Python script.
 */
#include "tests/monitor/queue/ProgramMachine.h"

#include <fstream>
#include <sstream>

#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/MachineScript.h"
#include "monitor/machine/MachineThread.h"
#include "monitor/machine/SimulatedMachine.h"
#include "tests/support/TestFolders.h"

ProgramMachine::ProgramMachine(const std::filesystem::path& programFolder,
                               std::function<std::shared_ptr<void>()> waitGuard)
    : folder_(programFolder / "simulated_machine") {
  // Set before the factory is installed, so the MachineThread it builds already finds the guard.
  MachineThread::setWaitGuard(std::move(waitGuard));
  installMachineObjectFactory([this] {
    auto simulated = std::make_unique<SimulatedMachine>(folder_);
    // A non-owning pointer; the SimulatedMachine is moved into the MachineThread on the next line.
    simulated_ = simulated.get();
    return std::make_unique<MachineThread>(std::move(simulated));
  });
  // Asks for the machine object at once so that simulated_ is set before a test calls script().
  machineObject();
}

ProgramMachine::~ProgramMachine() {
  installMachineObjectFactory({});
  MachineThread::setWaitGuard({});
}

// Dereferences simulated_, which the factory set in the constructor.
void ProgramMachine::script(const std::string& line) { simulated_->script(*parseScriptLine(line)); }

std::vector<std::string> ProgramMachine::ledger() const {
  std::vector<std::string> lines;
  std::ifstream in(SimulatedMachine::ledgerFile(folder_));
  // A ledger file that does not exist yet gives an empty list, since the stream fails and the loop
  // never runs.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ProgramMachine::ledgerOperations() const {
  std::vector<std::string> operations;
  for (const std::string& line : ledger()) {
    std::istringstream fields(line);
    std::string number;
    std::string operation;
    // The first field is the line's number, the second its operation; a line with one field gives
    // an empty operation.
    fields >> number >> operation;
    operations.push_back(operation);
  }
  return operations;
}

std::string ProgramMachine::reconciliation(const std::filesystem::path& database,
                                           const std::map<std::string, std::int64_t>& sales) const {
  const std::filesystem::path script =
      std::filesystem::path(MORVANTILE_SOURCE_DIR) / "tests/monitor/queue/reconciliation.py";
  std::string sold;
  // The map iterates in id order, so {"A2":700,"A1":1250} becomes " A1=1250 A2=700".
  for (const auto& [id1, amount] : sales) sold += " " + id1 + "=" + std::to_string(amount);
  // "2>&1" merges the script's error output into the returned text, so a failing script shows up
  // as a reported problem.
  return runCommand(std::string(MORVANTILE_PYTHON) + " " + script.string() + " " + database.string() + " " +
                    SimulatedMachine::ledgerFile(folder_).string() + sold + " 2>&1");
}
