/*
 * Adds orders to Cola and reads their state on the program's connection. insertUnless is the
 * shared path: it refuses the program's terminal and grouped-charge names, opens the store's own
 * transaction when none is open, and sets a savepoint. It then asks the caller's `known` check and
 * inserts only when that returns false. insertOrder commits at once through finishAdding, while
 * insertNewOrder leaves the transaction open until finishAdding is called.
 */
#include "monitor/orders/dades.h"

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/orders/OrderState.h"

namespace {

// Leaves a statement ready for its next use, whatever happened to this one.
class StatementUse {
 public:
  explicit StatementUse(Statement& statement) : statement_(statement) {}
  // Resetting in the destructor clears the statement even when run throws, so the next bind starts
  // fresh.
  ~StatementUse() { statement_.reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  Statement* operator->() { return &statement_; }

 private:
  Statement& statement_;
};

// Whether a row of this terminal would pass for one of the program's own: its queries compare
// texts without regard to letter case (blanks count).
bool programsTerminal(const std::string& terminal) {
  // Upper-casing first makes every letter-case spelling of the program's terminal match, as
  // case-blind queries would.
  return monitor::asciiUpper(terminal) == modQZ::kMachineTerminal;
}

}  // namespace

void dades::Inicialitza() {
  Database& database = modQZ::ConexionBD();
  // Keeping the opening lets prepareForTheConnection notice that the connection was reopened and
  // the statement belongs to the old one.
  preparedFor_ = database.opening();
  insert_.emplace(database.prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)"));
}

void dades::prepareForTheConnection() {
  if (modQZ::ConexionBD().opening() != preparedFor_) Inicialitza();
}

bool dades::EstatComanda(const Missatge& M, std::string& Estat) {
  if (M.ID1.empty()) return false;
  Estat = OrderState(groupedCharges_).of(M.ID1);
  // Only an order marked "S" that is not found gives false; any other not-found order still gives
  // true with "NOT FOUND".
  return !(Estat == "NOT FOUND" && M.Comanda == "S");
}

bool dades::Inserta(const Missatge& M) {
  std::optional<DatabaseError> failure;
  return insertOrder(M, failure) == Outcome::Added;
}

dades::Outcome dades::insertOrder(const Missatge& M, std::optional<DatabaseError>& failure) {
  bool charged = false;
  const Outcome outcome = insertUnless(M, failure, [this, &M, &charged] {
    std::string state;
    EstatComanda(M, state);
    // Only "OK" and "PENDING" count as known, so a sale found in any other state is queued again.
    charged = state == "OK";
    return charged || state == "PENDING";
  });
  // A refused commit loses even an Added order, so the caller gets Failed.
  if (!finishAdding(failure)) return Outcome::Failed;
  // For example, an order found "OK" returns AlreadyQueued from insertUnless and becomes
  // AlreadyCharged here.
  return outcome == Outcome::AlreadyQueued && charged ? Outcome::AlreadyCharged : outcome;
}

dades::Outcome dades::insertNewOrder(const Missatge& M, std::optional<DatabaseError>& failure) {
  return insertUnless(M, failure, [this, &M] {
    std::string state;
    EstatComanda(M, state);
    return state != "NOT FOUND";
  });
}

dades::Outcome dades::insertUnless(const Missatge& M, std::optional<DatabaseError>& failure,
                                   const std::function<bool()>& known) {
  if (programsTerminal(M.Terminal)) return Outcome::ReservedTerminal;
  if (modQZ::isGroupedCharge(M.ID1)) return Outcome::ReservedIdentifier;
  Database& database = modQZ::ConexionBD();
  // Inside someone else's transaction the order could be rolled back after its "OK|Added";
  // a transaction of the store's that a failure ended takes no more orders.
  if (database.inTransaction() != adding_) return Outcome::Failed;
  try {
    prepareForTheConnection();
    if (!adding_) {
      database.begin();
      adding_ = true;
    }
    database.execute("SAVEPOINT added_order");
    // The state is read inside the transaction, so the check and the insert see the same rows.
    const bool queued = known();
    if (!queued) {
      StatementUse insert(*insert_);
      insert->bind(1, monitor::formatStoredDate(monitor::now()))
          .bind(2, M.Import)
          .bind(3, M.ID1)
          .bind(4, M.ID2)
          .bind(5, M.IDcaja)
          .bind(6, M.Terminal)
          .bind(7, M.Vendedor)
          .bind(8, M.Formapago);
      insert->run();
    }
    database.execute("RELEASE added_order");
    return queued ? Outcome::AlreadyQueued : Outcome::Added;
  } catch (const DatabaseError& error) {
    failure = error;
    undoOrder(database);
    return Outcome::Failed;
  }
}

void dades::undoOrder(Database& database) noexcept {
  if (!database.inTransaction()) return;  // SQLite ended the whole transaction
  try {
    database.execute("ROLLBACK TO added_order");
    database.execute("RELEASE added_order");
  } catch (const DatabaseError&) {
    database.rollbackIfOpen();  // the orders before this one are lost with it
  }
}

bool dades::finishAdding(std::optional<DatabaseError>& failure) {
  if (!adding_) return true;
  // adding_ is cleared before committing, so a refused commit never leaves the store claiming a
  // transaction.
  adding_ = false;
  Database& database = modQZ::ConexionBD();
  if (!database.inTransaction()) return false;
  try {
    database.commit();
    return true;
  } catch (const DatabaseError& error) {
    failure = error;
    database.rollbackIfOpen();
    return false;
  }
}
