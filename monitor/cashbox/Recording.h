#pragma once

#include <cstdint>
#include <string>

#include "monitor/foundation/RecordOperations.h"

/// One transaction of the shared connection that records what the cash box did: begun with
/// its day-log line (and the busy flag when asked), its Procesados rows added, the machine
/// call's journal row settled, committed with its day-log line. Left without a commit, it
/// rolls back and clears the busy flag, so no failure leaves either behind.
class Recording {
 public:
  /// An empty line logs nothing.
  Recording(const std::string& beginLine, bool busyFlag);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  /// Adds the row; its key. Throws DatabaseError when the row could not be stored.
  std::int64_t add(const std::string& tag, const modQZ::FilaProcesado& row);
  /// Marks the machine call as recorded.
  void settle(std::int64_t journalId);
  void commit(const std::string& commitLine);

 private:
  bool busyFlag_;
  bool committed_ = false;
};

/// A Procesados row of the monitor's own machine operations: Terminal "QZ", the operation
/// type code in ID1, estado "OK", dated now.
modQZ::FilaProcesado machineRow(const std::string& code, std::int64_t importeVenta, std::int64_t cobrado,
                                std::int64_t devuelto, std::optional<std::int64_t> saldoQZ);
