#pragma once

#include <optional>

#include "monitor/machine/MachineHoldings.h"
#include "monitor/queue/MachineJournal.h"

/// How the cash box books one of its calls (a closing, a cash-box control, an emptying) that a
/// death cut off, once what the machine held before and after it is known: as the operation
/// books it, the period closed where the operation would have closed it. The cash box installs
/// it (installService<CashBoxCallRecovery>); without one such a call becomes one incident of
/// its code.
class CashBoxCallRecovery {
 public:
  virtual ~CashBoxCallRecovery() = default;

  /// Books `call` with its outcome (as the call returned it, as the holdings explain it, or as a
  /// user's word says) and settles its journal row in the same transaction as the rows that book
  /// it; `before` and `after` are what the machine held around the call (nothing where it could
  /// not be read, and the call's handover then tells it from the other). A closing closes the
  /// period the machine's order of calls puts before it, whenever it is booked. Whether a
  /// closing of the period was recorded. Throws DatabaseError, with nothing written, when the
  /// database refuses.
  virtual bool book(const monitor::JournalEntry& call, const std::optional<monitor::MachineHoldings>& before,
                    const std::optional<monitor::MachineHoldings>& after) = 0;
};
