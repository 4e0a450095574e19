#pragma once

#include <cstdint>

// Years of a shop's trade written into the program's database (ConexionBD, its schema
// complete) as the program writes it: every till order passes the order history and is charged
// through a journaled machine call, booked in Procesados by the row that settles the call; the
// cashier's own operations, cancels and machine faults among them; the cashier archives the
// incidents at the register now and then, and a user gives the word on a payout a death cut
// off, and a customer paid a manual charge beyond its amount with no change back; every period
// is closed by the program's own closing, which stamps its rows, so each closing holds its
// period's movements and the open period only its own. At the end the open period holds weeks
// of trade, the incidents whose money waits for a user's word, and those that tell of change
// still owed, the last closing's among them.

/// How much trade: days of `kMovementsPerPeriod` movements, each closed by a closing, then
/// `kOpenMovements` in the open period.
struct ShopSize {
  static constexpr int kMovementsPerPeriod = 1000;
  static constexpr int kOpenMovements = 20000;
  static constexpr int kAwaitingWord = 3;  // calls of the open period cut off, awaiting a word
  static constexpr int kChangeOwed = 2;    // manual charges of the open period that owe change

  int closings = 500;

  /// The cashier archives the incidents before this closing (once a week).
  static constexpr bool archivesBefore(int closing) { return closing % 7 == 0; }
  /// A payout cut off and settled by a user's word comes before this closing (once a month).
  static constexpr bool wordBefore(int closing) { return closing % 30 == 0; }
  /// The last day closed leaves a customer owed change, still owed in the open period.
  bool owesChangeBefore(int closing) const { return closing == closings; }
  /// The rows a closing's period counts: its movements, its handover, a payout's incident and
  /// the word on it, a manual charge and the incident that tells of the change it owes.
  int rowsOf(int closing) const {
    return kMovementsPerPeriod + 1 + (wordBefore(closing) ? 2 : 0) + (owesChangeBefore(closing) ? 2 : 0);
  }
  /// The rows the open period counts: its movements, the incidents awaiting a word, and the
  /// manual charges that owe change with their incidents.
  static constexpr int openRows() { return kOpenMovements + kAwaitingWord + 2 * kChangeOwed; }
};

/// Writes the trade, each day in a transaction of its own and each closing as the program
/// makes it; the program's clock walks through the days meanwhile and is the system's again
/// once it is done. Throws DatabaseError.
void writeShopTrade(const ShopSize& size);
