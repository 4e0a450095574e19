#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/dialogs/WindowKit.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/WorkingMode.h"
#include "monitor/queue/window/frmTessivane.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/monitor/queue/ProgramMachine.h"
#include "tests/support/Waiting.h"

/// A fresh Tessivane with a settings file, the simulated machine as the program installs it
/// (on its worker thread, its windows off as the program's wait guard turns them off while a
/// call waits) and the real message box;
/// `start()` opens the main window as the program does.
class MainWindowTest : public DialogWindowTest {
 public:
  static constexpr int kWaitMilliseconds = std::chrono::milliseconds(kWaitSeconds).count();

 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  /// Writes Tessivane.ini: `sections` first (their keys win), then the machine's address, the
  /// order server off, these lines under [TESSIVANE] and print_to_file.
  void writeSettings(const std::vector<std::string>& lines = {}, const std::string& sections = "");
  /// Creates the main window and runs its start-up; false when it ended the program.
  bool start();
  /// Lets the window run its timers for a while.
 public:
  void runFor(int milliseconds);
  /// Lets the window run until `done` holds, at most `milliseconds` (by default only a hang's:
  /// kWaitSeconds); whether it holds.
  bool runUntil(const std::function<bool()>& done, int milliseconds = kWaitMilliseconds);

 protected:
  std::int32_t queueOrder(std::int64_t amount, const std::string& id1, bool manual = false,
                          std::int64_t credit = 0);
  /// The program dies where it stands: its window goes as a killed program's does, closing
  /// nothing.
  void die();
  /// The program dies in the charge `call` journals, the machine answering as `answer` has it
  /// (the link lost once money moved).
  void dieInCharge(const monitor::JournalCall& call, const std::string& answer);
  /// K1 of 43.21 in the queue; the program dies in its charge once the customer has put 53.21
  /// in (the link lost before the change came). Started again, K1 waits for a user's word.
  std::int32_t chargeKilledWithMoreThanItsAmountIn();
  /// The cashier's manual charge of 20.00, "VENTA", whose call keeps the 50.00 note the customer
  /// put in and gives nothing back ("Sin cambio"), the boxes it brings answered: an order of the
  /// program's own carries the 30.00 owed.
  void manualChargeKeepingTheNote(ScriptedDialogs& dialogs);
  /// Dar Cambio, whose call keeps the 20.00 note the customer put in and gives nothing back, the
  /// boxes it brings answered: an order of the program's own carries the 20.00 owed.
  void changeGivenKeepingTheNote(ScriptedDialogs& dialogs);
  /// Queues `orders` orders in one transaction, each ticket of a shape of its own, so that
  /// measuring the queue's texts takes long.
  void queueOrdersOfShapesOfTheirOwn(int orders);
  std::vector<std::vector<std::string>> rows(const std::string& sql);
  std::string cell(int row, int column);
  /// The grid's row (from 1) that shows the queued order.
  int rowOf(std::int32_t order);

  void script(const std::string& line) { programMachine.script(line); }

  ProgramMachine programMachine{folders.programFolder(), frmTessivane::machineWaitGuard};
  WorkingMode mode{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  frmTessivane* window = nullptr;
};
