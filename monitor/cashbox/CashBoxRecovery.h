#pragma once

#include "monitor/queue/CashBoxCallRecovery.h"

/// The program's CashBoxCallRecovery: a closing, cash-box control or drawer emptying that a
/// death cut off is booked as the operation books it, from what the machine held before and
/// after the call in place of the readings the operation makes around it, with the call's
/// settlement and the period close in one transaction. It runs while the program connects to
/// the machine, so it asks nothing and shows nothing: a control's discrepancy, which the
/// operation would offer to book, is only logged.
class CashBoxRecovery : public CashBoxCallRecovery {
 public:
  bool book(const monitor::JournalEntry& call, const std::optional<monitor::MachineHoldings>& before,
            const std::optional<monitor::MachineHoldings>& after) override;
};
