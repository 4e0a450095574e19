#pragma once

#include <cstdint>

// Years of a shop's trade written into the program's database (ConexionBD, its schema
// complete) as the program writes it: every till order passes the order history and is charged
// through a journaled machine call, booked in Procesados by the row that settles the call; the
// cashier's own operations, cancels and machine faults among them; the cashier archives the
// incidents at the register now and then, and a user gives the word on a payout a death cut
// off; every period is closed by the program's own closing, which stamps its rows, so each
// closing holds its period's movements and the open period only its own. At the end the open
// period holds weeks of trade and the incidents whose money waits for a user's word.

/// How much trade: days of `kMovementsPerPeriod` movements, each closed by a closing, then
/// `kOpenMovements` in the open period.
struct ShopSize {
  static constexpr int kMovementsPerPeriod = 1000;
  static constexpr int kOpenMovements = 20000;
  static constexpr int kAwaitingWord = 3;  // calls of the open period cut off, awaiting a word

  int closings = 500;

  /// The cashier archives the incidents before this closing (once a week).
  static constexpr bool archivesBefore(int closing) { return closing % 7 == 0; }
  /// A payout cut off and settled by a user's word comes before this closing (once a month).
  static constexpr bool wordBefore(int closing) { return closing % 30 == 0; }
  /// The rows a closing's period counts: its movements, its handover, and a payout's incident
  /// and the word on it.
  static constexpr int rowsOf(int closing) { return kMovementsPerPeriod + 1 + (wordBefore(closing) ? 2 : 0); }
  /// The rows the open period counts: its movements, and the incidents awaiting a word.
  static constexpr int openRows() { return kOpenMovements + kAwaitingWord; }
};

/// Writes the trade, each day in a transaction of its own and each closing as the program
/// makes it; the program's clock walks through the days meanwhile and is the system's again
/// once it is done. Throws DatabaseError.
void writeShopTrade(const ShopSize& size);
