#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/foundation/GlobalVars.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/queue/WorkingMode.h"
#include "tests/fakes/RecordingQueueWindow.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/monitor/queue/ProgramMachine.h"

/// The simulated machine, noting each charge and level reading made of it ("Charge", "GetLevels
/// 3") with whether a transaction was open then (" in" or " out").
class WatchedMachine : public SimulatedMachine {
 public:
  using SimulatedMachine::SimulatedMachine;
  std::vector<std::string> seen;

  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) override;

 private:
  void note(const std::string& call);
};

/// The payment road on a fresh Tessivane: the database created and open, the simulated machine
/// as the program installs it (on its worker thread) connected as the program's machine, the
/// working mode and a recording main window that counts as connected, nothing pending.
class QueueTest : public FoundationTest {
 protected:
  QueueTest();

  /// Makes a WatchedMachine, connected, the program's machine (called on the caller's thread).
  WatchedMachine& watchTheMachine();
  /// Scripts the simulated machine with one line of a machine script.
  void script(const std::string& line);
  /// The simulated machine's ledger lines.
  std::vector<std::string> ledger() const;

  /// Queues an order as a till's request would; its idQZ.
  std::int32_t queueOrder(std::int64_t amount, const std::string& id1 = "T1");

  /// Commits one statement from another program (python3's sqlite3), as any other writer of
  /// the database would.
  void otherProgramWrites(const std::string& sql);

  /// The first column of the first row of a query; 0 when it has none.
  std::int64_t scalar(const std::string& sql);
  /// Every row of a query, its columns as text ("NULL" for a null).
  std::vector<std::vector<std::string>> rows(const std::string& sql);

  ProgramMachine programMachine{folders.programFolder()};
  WorkingMode mode{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  RecordingQueueWindow window{mode};
};
