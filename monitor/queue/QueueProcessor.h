#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "monitor/foundation/Database.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/QueueWindow.h"
#include "monitor/queue/WorkingMode.h"
#include "platform/RegistryValueWatch.h"

/// The engine of the payment monitor. The main window's queue timer runs a pass over and over:
/// it notices whether the queue changed, refreshes the window when it did, brings the window
/// forward or puts it away, and, when the working mode allows, charges the oldest order that is
/// not manual. At most one order is charged per pass.
class QueueProcessor {
 public:
  QueueProcessor(QueueWindow& window, WorkingMode& mode);

  /// One pass, unless a machine operation holds the machine's gate (the next pass comes
  /// back). While the connector program's busy flag is 1 the pass only logs it (when it turns
  /// to 1, then at most once a minute). A pass first books, when due, the machine calls whose
  /// recording the database refused. A pass that finds the database as the last one left it, and
  /// no order to send by itself, neither queries nor pauses the window. Its statements wait a
  /// slice (kBusySlice) for another program's lock. A failure (a lock, a storage that fails, the
  /// machine's client) ends the pass, the window unblocked, and the passes leave the database
  /// alone for kRetry: the failure is logged once while it lasts (again only when it changes),
  /// until a pass goes through. A journal that a storage fault left write-protected gets its
  /// rights back. A failure other than a lock that the next try meets again is told to the
  /// cashier, once, in words, with what to mend (QueueWindow::avisar). A database file removed
  /// under the program is put back with all the connection holds
  /// (modQZ::ComprobarFicheroBaseDatos); while it cannot be, or another file stands in its
  /// place, the passes meet that as a failure, and the cashier is told at once, once. While a box
  /// waits for its answer (QueueWindow::boxAwaitsAnswer) a pass calls no machine and opens no
  /// box: it sends nothing, books only what needs no reading of the machine, and keeps its
  /// messages for after the box (modQZ::MensajesTrasRegistro); the next pass after the answer
  /// goes on.
  void ProcesarCola();

  /// What waits to be settled (calls held after a refused recording, calls that wait for the
  /// machine's holdings, a journal not read yet), tried again beside the passes, which stop while
  /// a window is open over the main window: when due, and as a pass, not while the connector
  /// program's busy flag is 1, its statements waiting a slice for another program's lock; beneath
  /// a box that waits for its answer, as a pass then does. The caller holds the machine's gate.
  /// True when it settled something: what a window shows of the period may have changed.
  bool retrySettlement();

  /// The grid's reload met another program's lock (`lock`): the grid keeps what it shows and
  /// the first pass after the lock reloads it.
  void reloadLater(const DatabaseError& lock);

  /// True when the queue's highest id, row count or amount total changed since the last call;
  /// the totals are queried only when the database was written since.
  bool ContarCola();

  /// Charges the order (outcome 0 gives true). After a lost link (code 1 with outcome 2) it
  /// reconnects and sends the same order again, at most kMaxResends times; the cashier is told
  /// once that the link was lost and what became of the charge. A cancelled or failed send
  /// switches to MANUAL, keeping the machine's error of its call for the status line, and brings
  /// the window forward. Its statements wait the whole busy time-out for another program's
  /// lock, also within a pass. A message of one button
  /// raised meanwhile shows once it is over (modQZ::MensajesTrasRegistro), so no box keeps the
  /// charge from its booking nor the queue from its next pass. A database failure before the
  /// machine was called is thrown (DatabaseError), the mode and the last outcome untouched.
  bool EnviarCola(std::int32_t idQZ);

  /// The last pass found nothing to do: the connector busy, a failure met, or the queue as the
  /// pass before left it with no order to send by itself.
  bool idle() const { return idle_; }

  /// The mode buttons: 0 "AUTO", 1 "MANUAL", 2 "SEMI".
  void btnModo_Click(int index);

  std::int32_t ColaMaxId() const { return colaMaxId_; }
  std::int32_t ColaCuenta() const { return colaCuenta_; }
  std::int64_t ColaSuma() const { return colaSuma_; }

  static constexpr int kMaxResends = 5;
  /// How long the passes leave the database after a failure before they try again.
  static constexpr std::chrono::seconds kRetry{1};

 private:
  // A failure of the passes that lasts: what was logged of it, and how many tries met it.
  struct Failure {
    std::string logged;
    int tries = 0;
  };

  bool connectorBusy();
  bool nothingToDo();
  void runPass();
  void passWentThrough();
  /// Logs the failure when it is first met (or changes), keeps the passes away from the
  /// database for kRetry, and, when `told` says what to mend and the try before met it too,
  /// tells the cashier.
  void metFailure(const std::string& logged, const std::optional<std::string>& told);
  void metFailure(const DatabaseError& error);
  bool waitingToRetry() const;
  bool databaseFileInPlace();
  void tellFileLoss(const std::string& text);
  bool sendRuleHolds() const;
  modTessivane::MachineReading machineReading() const;
  /// Beneath a box that waits for its answer, what is raised meanwhile is kept for after it.
  std::shared_ptr<void> messagesBeneathABox() const;
  void applyWindowRules();
  void sendOldestOrder();
  void sendRefund(std::int32_t idQZ, std::int64_t amount);
  void sendAndRefresh(std::int32_t idQZ);

  QueueWindow& window_;
  WorkingMode& mode_;
  std::int32_t colaMaxId_ = 0;
  std::int32_t colaCuenta_ = 0;
  std::int64_t colaSuma_ = 0;
  std::optional<DatabaseVersion> countedAt_;        // the database as ContarCola queried it last
  std::optional<DatabaseVersion> nothingToSendAt_;  // the database when no order could go by itself
  platform::RegistryValueWatch connectorFlagWatch_;
  bool connectorActive_ = false;
  bool idle_ = false;
  bool reloadOwed_ = false;  // a reload of the grid met a lock
  bool fileLossTold_ = false;  // the cashier knows the database file is gone or replaced
  std::optional<Failure> failure_;                              // while the passes meet one
  std::optional<std::chrono::steady_clock::time_point> retry_;  // after a failure: the next try
  std::optional<std::chrono::steady_clock::time_point> connectorBusyLogged_;
};
