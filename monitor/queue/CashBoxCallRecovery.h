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

  /// Books `call` with its outcome (as the call returned it, or as the holdings explain it) and
  /// settles its journal row in the same transaction as the rows that book it; `before` and
  /// `after` are what the machine held around the call. Throws DatabaseError, with nothing
  /// written, when the database refuses.
  virtual void book(const monitor::JournalEntry& call, const monitor::MachineHoldings& before,
                    const monitor::MachineHoldings& after) = 0;

  /// Books a user's word (`word`'s outcome) on what the machine handed over in such a call that
  /// nothing could tell of: the handover, in the open period, which stays open for a closing.
  /// Throws DatabaseError, with nothing written, when the database refuses.
  virtual void bookWord(const monitor::JournalEntry& word) = 0;
};
