#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"

/// One transaction of the shared connection that records what a machine operation did: begun
/// with its day-log line (and the busy flag when asked), its Procesados rows added, each
/// machine call settled with the rows that book what it moved, committed with its day-log
/// line. Left without a commit, it rolls back and clears the busy flag, so no failure leaves
/// either behind.
class Recording {
 public:
  /// An empty line logs nothing.
  Recording(const std::string& beginLine, bool busyFlag);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  /// Adds the row; its key. Throws DatabaseError when the row could not be stored.
  std::int64_t add(const std::string& tag, const modQZ::FilaProcesado& row);
  /// Counts a row that another writer stored in this transaction (a charged order moved to
  /// Procesados) as booking the next call settled.
  void booked(std::int64_t key) { booking_.push_back(key); }
  /// Settles the machine call with its outcome; the rows added since the last call was settled
  /// book what it moved, with the incident of the hand move a user's word on it holds. The
  /// incident of a cash box's call that awaited a person's count then tells what the count
  /// recorded.
  void settle(const monitor::JournalEntry& call);
  void commit(const std::string& commitLine);

 private:
  void markLateBookings(std::int64_t callId);
  void markCounted(const monitor::JournalEntry& call);

  bool busyFlag_;
  bool committed_ = false;
  std::vector<std::int64_t> booking_;
};

/// A Procesados row of the monitor's own machine operations: Terminal "QZ", the operation
/// type code in ID1, estado "OK", dated now.
modQZ::FilaProcesado machineRow(const std::string& code, std::int64_t importeVenta, std::int64_t cobrado,
                                std::int64_t devuelto, std::optional<std::int64_t> saldoQZ);

/// The incident of money moved by hand, as far as the machine's figures tell: its figures, then
/// the amount moved, put in positive and taken out negative, as every place tells a hand move. It
/// books nothing, and the incidents register lists it until a person deals with it.
modQZ::FilaProcesado handMoveIncident(const monitor::HandMove& move, std::optional<std::int64_t> saldoQZ);
