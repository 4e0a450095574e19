#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "monitor/foundation/Database.h"
#include "monitor/orders/GroupedCharges.h"
#include "monitor/orders/Missatge.h"

/// The order store: answers the state of an order and adds new orders to Cola, on the
/// program's database connection, through statements prepared once. ID1s compare without
/// regard to letter case, on the tables' ID1 indexes. An order is the till's: the rows the
/// program writes of its own (Terminal "QZ", no till number, an operation's code in ID1) are
/// neither told nor met, and no order takes that terminal; a till's rows that an earlier
/// version took under it stay the till's. Called on the user-interface thread only.
class dades {
 public:
  /// A store that asks `groupedCharges`, which outlives it, for the state of a grouped charge.
  explicit dades(const GroupedCharges& groupedCharges) : groupedCharges_(groupedCharges) {}

  /// Prepares the statements; called once, after the connection is open, and again by itself
  /// whenever the connection has been opened again since (its file put back). Throws
  /// DatabaseError.
  void Inicialitza();

  /// The state of the order M.ID1 in `Estat`, as OrderState reads it (a sale sent back from
  /// the incidents register has its resend's). False for an empty ID1 (Estat untouched) and for
  /// an upper-case "S" that finds nothing. Throws DatabaseError.
  bool EstatComanda(const Missatge& M, std::string& Estat);

  /// Adds M as a queued order unless one with its ID1 is queued or was charged, or its terminal
  /// is the program's own, in a transaction of its own committed before it returns true. Never
  /// throws: any failure rolls back and gives false.
  bool Inserta(const Missatge& M);

  /// How adding an order ended. ReservedTerminal: the order's terminal is the program's own
  /// ("QZ" in any letter case, as the program's queries compare it), so its row would pass for
  /// one of the program's; nothing was read or written.
  enum class Outcome { Added, AlreadyQueued, AlreadyCharged, ReservedTerminal, ReservedIdentifier, Failed };

  /// Inserta, telling an order already queued, or already charged (EstatComanda "OK"), from a
  /// failure; a failure of the database leaves its error in `failure` (none when another
  /// transaction was open).
  Outcome insertOrder(const Missatge& M, std::optional<DatabaseError>& failure);

  /// A till's new order: added unless EstatComanda finds it in any state (AlreadyQueued then),
  /// the state read in the transaction that adds the row. The order is not committed yet: the
  /// orders added until finishAdding share one transaction, so one lock and one commit serve
  /// every till waiting, each order under a savepoint of its own, so a failing one leaves the
  /// others.
  Outcome insertNewOrder(const Missatge& M, std::optional<DatabaseError>& failure);

  /// Whether orders added by insertNewOrder wait for finishAdding, and with them every state
  /// read since, which their transaction may still take back.
  bool addingOpen() const { return adding_; }

  /// Commits the orders added since the last call. False when they are lost: the commit was
  /// refused (its error in `failure`), or a failure on the way ended their transaction (that
  /// failure was given with its order). True when nothing was waiting.
  bool finishAdding(std::optional<DatabaseError>& failure);

 private:
  Outcome insertUnless(const Missatge& M, std::optional<DatabaseError>& failure, const std::function<bool()>& known);
  /// Takes back the order being added and keeps the ones before it, when SQLite left the
  /// transaction open.
  static void undoOrder(Database& database) noexcept;
  void prepareForTheConnection();

  const GroupedCharges& groupedCharges_;
  std::optional<Statement> insert_;
  std::uint64_t preparedFor_ = 0;  // the opening of the connection the statements belong to
  bool adding_ = false;  // the open transaction is the store's own, holding added orders
};
