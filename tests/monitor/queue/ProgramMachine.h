#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimulatedMachine;

/// The cash machine as the program installs it, for every test of the payment road, the main
/// window and the cash box: the simulated machine of the program's folder run by MachineThread
/// on its worker thread, each caller waiting in a nested event loop under `waitGuard` (window
/// tests pass the program's own, frmTessivane::machineWaitGuard). It is the program's machine
/// object while this lives; a test scripts it between calls.
class ProgramMachine {
 public:
  explicit ProgramMachine(const std::filesystem::path& programFolder,
                          std::function<std::shared_ptr<void>()> waitGuard = {});
  ~ProgramMachine();
  ProgramMachine(const ProgramMachine&) = delete;
  ProgramMachine& operator=(const ProgramMachine&) = delete;

  /// The simulated machine's folder (its stock and ledger).
  const std::filesystem::path& folder() const { return folder_; }
  /// Scripts the machine with one line of a machine script.
  void script(const std::string& line);
  /// The ledger's lines, one per call that moved money.
  std::vector<std::string> ledger() const;
  /// The ledger's operations ("Charge", "Pay", ...), in order.
  std::vector<std::string> ledgerOperations() const;
  /// What an auditor finds reconciling the database with the ledger (reconciliation.py, on
  /// python3's sqlite3): one problem a line, nothing when every movement is booked once. Given
  /// the amounts the tills sent (ID1 and amount), it follows each sale through the ledger too.
  std::string reconciliation(const std::filesystem::path& database,
                             const std::map<std::string, std::int64_t>& sales = {}) const;

 private:
  std::filesystem::path folder_;
  SimulatedMachine* simulated_ = nullptr;
};
