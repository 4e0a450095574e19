/*
 * Writes the monitor's order queue (Cola), its outcome table (Procesados) and the order history
 * through ConexionBD, each write inside a named savepoint that is released only once the write has
 * succeeded. RetryBudget repeats a failed step while its budget lasts and stops once SQLite has
 * rolled back the caller's transaction. AñadirColaProcesada reads a queued order with queuedOrder,
 * records it with AñadirProcesado, and deletes it from Cola, all under one outer savepoint;
 * BorrarColaGrupo builds on it, and AñadirCola adds a history line before it queues. The remaining
 * functions decide whether a row is the program's own and give SQL conditions that match that
 * decision.
 */
#include "monitor/foundation/RecordOperations.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Utf8Text.h"

namespace modQZ {

namespace {

// Sets the character width of the short text columns, which cut applies.
constexpr std::size_t kTextColumn = 50;
// An incident's text tells what happened and its figures whole: the column holds 255.
constexpr std::size_t kErrorColumn = 255;
// How BorrarColaGrupo's row of a closed order begins its error text.
constexpr std::string_view kCerradaPorCobroAgrupado = "Anulada por cobro agrupado ";
// The codes the program's own rows carry in ID1 under its terminal, in every version: its cashier
// operations, the cash box's, the incident of money moved by hand, and the order that pays back
// what a cancelled order took.
constexpr std::array<std::string_view, 11> kOperationCodes{
    "DAR_CAMBIO", "METER_CAMBIO",   "PAGO_CAMBIO",    "PAGO",        "COBRO_MANUAL",        "ARQUEOCAJA",
    "VACIADO",    "VACIADOCAJONES", "CASHBOXCONTROL", kHandMoveCode, kCancelledChargeCode};

using RetryLogger = std::function<void(const DatabaseError& error, int retry)>;

// Runs the steps of one record operation, each again at once after a failure while the
// operation's budget lasts (the budget counts the failures of every step together).
class RetryBudget {
 public:
  // One budget is shared by every step of an operation: with 9 retries, four failures of one step
  // leave five for the rest.
  RetryBudget(int retries, RetryLogger logRetry) : retries_(retries), logRetry_(std::move(logRetry)) {}

  // True when the step succeeded; false when the budget is spent, or at once when SQLite has
  // rolled back the transaction the operation ran in (a retry would then write outside it).
  bool run(const std::function<void()>& step) {
    Database& database = ConexionBD();
    for (;;) {
      // The flag stays set once any step has seen an open transaction, so a later step that finds
      // none knows SQLite rolled it back and gives up instead of retrying outside it.
      inTransaction_ = inTransaction_ || database.inTransaction();
      try {
        step();
        // The flag is checked again after the step, because the step itself may have opened the
        // transaction.
        inTransaction_ = inTransaction_ || database.inTransaction();
        return true;
      } catch (const DatabaseError& error) {
        lastError_ = error;
        // With a budget of 3, the fourth failure ends the run: the retry log shows 1, 2 and 3, and
        // then run returns false.
        if ((inTransaction_ && !database.inTransaction()) || used_ == retries_) return false;
        logRetry_(error, ++used_);
      }
    }
  }

  // Meant to be called only after run has failed, when lastError_ holds the failure.
  const DatabaseError& lastError() const { return *lastError_; }

 private:
  int retries_;
  RetryLogger logRetry_;
  int used_ = 0;
  bool inTransaction_ = false;  // the operation has run inside a transaction
  std::optional<DatabaseError> lastError_;
};

std::string bracketed(const std::string& tag) { return tag.empty() ? "" : " [" + tag + "]"; }

std::string errorNumber(const DatabaseError& error) { return std::to_string(error.code()); }

std::string cut(const std::string& text) { return monitor::firstCharacters(text, kTextColumn); }

// The user's name is cut to the column, like every other short text.
std::string recordedUser() {
  const Seguretat& security = GlobalVars::seguretat();
  return security.ZEVive ? "ZEVive" : cut(security.GetNom());
}

// fechaQZ is always the time of insertion and idCierre is always 0, whatever the row holds; the
// new rowid is returned as the key.
std::int64_t insertProcesado(const FilaProcesado& fila) {
  Statement insert = ConexionBD().prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, idcaja, "
      "terminal, vendedor, formapago, error, idCierre, saldoQZ, idcola, usuario, cambioDebido, reenvioDe) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, ?14, ?15, ?16, ?17, ?18)");
  insert.bind(1, monitor::formatStoredDate(monitor::now()))
      .bind(2, monitor::formatStoredDate(fila.fechaVenta))
      .bind(3, fila.importeVenta)
      .bind(4, fila.cobrado)
      .bind(5, fila.devuelto)
      .bind(6, fila.estado)
      .bind(7, cut(fila.id1))
      .bind(8, cut(fila.id2))
      .bind(9, fila.idcaja)
      .bind(10, cut(fila.terminal))
      .bind(11, cut(fila.vendedor))
      .bind(12, cut(fila.formapago))
      .bind(13, monitor::firstCharacters(fila.error, kErrorColumn))
      .bind(14, fila.saldoQZ)
      .bind(15, fila.idcola)
      .bind(16, recordedUser())
      .bind(17, fila.cambioDebido)
      .bind(18, fila.reenvioDe);
  insert.run();
  return ConexionBD().lastInsertId();
}

void deleteQueuedOrder(std::int32_t idQZ) {
  Statement remove = ConexionBD().prepare("DELETE FROM Cola WHERE idQZ = ?1");
  remove.bind(1, idQZ);
  remove.run();
}

// A newly queued order always starts with a creditoError of 0; the generated rowid is returned.
std::int64_t insertQueuedOrder(const PedidoCola& pedido) {
  Statement insert = ConexionBD().prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, reenvioDe) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)");
  insert.bind(1, monitor::formatStoredDate(pedido.fecha))
      .bind(2, pedido.importe)
      .bind(3, cut(pedido.id1))
      .bind(4, cut(pedido.id2))
      .bind(5, pedido.idcaja)
      .bind(6, cut(pedido.terminal))
      .bind(7, cut(pedido.vendedor))
      .bind(8, cut(pedido.formapago))
      .bind(9, pedido.reenvioDe);
  insert.run();
  return ConexionBD().lastInsertId();
}

std::string orderDescription(const PedidoCola& pedido) {
  return " FECHA(" + monitor::formatStoredDate(pedido.fecha) + ") ID1(" + pedido.id1 + ") ID2(" + pedido.id2 +
         ") IDCAJA(" + std::to_string(pedido.idcaja) + ") IMPORTE(" + GlobalVars::FormatoImporte(pedido.importe) + ")";
}

}  // namespace

// A sale of 1000 with a credit of 1200 asks -200 and books 1000. A refund of -500 that asks -700
// books -500, while one that asks -300 books -300. A sale that asks 400 books 400.
std::int64_t bookedAmount(std::int64_t importe, std::int64_t asked) {
  const bool paysOutBeyondItself = importe > 0 ? asked < 0 : importe < 0 && asked < importe;
  return paysOutBeyondItself ? importe : asked;
}

// The queued order as its Procesados row takes it. Missing texts read as "" and a missing
// till number as 0, so a charged order can always be recorded.
std::optional<FilaProcesado> queuedOrder(std::int32_t idQZ) {
  Statement select = ConexionBD().prepare(
      "SELECT importe, creditoError, id1, id2, idcaja, terminal, vendedor, formapago, reenvioDe FROM Cola "
      "WHERE idQZ = ?1");
  select.bind(1, idQZ);
  if (!select.step()) return std::nullopt;
  FilaProcesado fila;
  // The amount asked is the importe less creditoError: an importe of 1000 with a credit of 300
  // asks 700.
  fila.importeVenta = bookedAmount(select.integer(0), select.integer(0) - select.integer(1));
  fila.id1 = select.text(2);
  fila.id2 = select.text(3);
  fila.idcaja = static_cast<std::int32_t>(select.integer(4));
  fila.terminal = select.text(5);
  fila.vendedor = select.text(6);
  fila.formapago = select.text(7);
  // A null reenvioDe, from an order that an earlier version queued, stays empty instead of
  // becoming 0.
  fila.reenvioDe = select.isNull(8) ? std::nullopt : std::optional(select.integer(8));
  fila.idcola = idQZ;
  return fila;
}

std::int32_t AñadirProcesado(const std::string& tag, const FilaProcesado& fila) {
  RetryBudget retries(3, [&](const DatabaseError& error, int retry) {
    EscribirLog("ADDPROC_ERROR_" + errorNumber(error) + "_RESUME_" + std::to_string(retry) + bracketed(tag));
  });
  std::int64_t key = 0;
  // Each attempt opens the AddProcesado savepoint anew and releases it only after the insert has
  // returned.
  const bool stored = retries.run([&] {
    Savepoint row(ConexionBD(), "AddProcesado");
    key = insertProcesado(fila);
    row.release();
  });
  if (!stored) {
    const DatabaseError& error = retries.lastError();
    EscribirLog("ADDPROC_ERROR_" + errorNumber(error) + " - " + error.description() + bracketed(tag));
    return 0;
  }
  // The success line joins the tag with an underscore, unlike the bracketed error lines.
  EscribirLog("ADDPROC_OK_" + std::to_string(key) + (tag.empty() ? "" : "_" + tag));
  return static_cast<std::int32_t>(key);
}

std::int32_t AñadirColaProcesada(const std::string& tag, std::int32_t idQZ, const std::string& estado,
                                 std::int64_t cobrado, std::int64_t devuelto, std::optional<std::int64_t> saldoQZ,
                                 const std::string& error) {
  // Nine retries are shared by opening the savepoint, reading, deleting and releasing, while
  // AñadirProcesado keeps its own budget of three.
  RetryBudget retries(9, [](const DatabaseError& failure, int retry) {
    EscribirLog("ADDPROC_COLA_ERROR_" + errorNumber(failure) + "_RESUME_" + std::to_string(retry));
  });
  const auto giveUp = [&] {
    const DatabaseError& failure = retries.lastError();
    EscribirLog("ADDPROC_COLA_ERROR_" + errorNumber(failure) + " - " + failure.description());
    return 0;
  };
  // The outer savepoint wraps the read, the insert and the delete, so the new row and the deletion
  // are released together.
  std::unique_ptr<Savepoint> move;
  std::optional<FilaProcesado> fila;
  if (!retries.run([&] { move = std::make_unique<Savepoint>(ConexionBD(), "AddColaProcesada"); })) return giveUp();
  if (!retries.run([&] { fila = queuedOrder(idQZ); })) return giveUp();
  // An order that is no longer queued releases the otherwise empty savepoint before 0 is returned.
  if (!fila) {
    move->release();
    return 0;
  }
  // The sale date is the time of the move, because queuedOrder does not read Cola's fecha.
  fila->fechaVenta = monitor::now();
  fila->cobrado = cobrado;
  fila->devuelto = devuelto;
  fila->estado = estado;
  fila->saldoQZ = saldoQZ;
  fila->error = error;
  const std::int32_t key = AñadirProcesado(tag, *fila);
  if (key == 0) return 0;  // logged already; the order stays queued
  // The order is deleted only once its Procesados row has a key, so it never leaves Cola before
  // its row has been inserted.
  if (!retries.run([&] { deleteQueuedOrder(idQZ); })) return giveUp();
  EscribirLog("PROCCOLA_DELCOLA_OK_" + std::to_string(idQZ) + bracketed(tag));
  if (!retries.run([&] { move->release(); })) return giveUp();
  return key;
}

// Reading first means an order that is already gone returns 0 without a log line. The statement is
// reset so that the read is finished before AñadirColaProcesada works on the same order.
std::int32_t BorrarColaGrupo(const std::string& tag, std::int32_t idQZ, const std::string& grupo) {
  try {
    Statement select = ConexionBD().prepare("SELECT idQZ FROM Cola WHERE idQZ = ?1");
    select.bind(1, idQZ);
    if (!select.step()) return 0;
    const auto queued = static_cast<std::int32_t>(select.integer(0));
    select.reset();
    // The tag becomes DELCOLA_GRUPO_<grupo>_<tag>, the amounts and the balance are 0 rather than
    // unknown, and the error text begins with the prefix that cerradaPorCobroAgrupado and
    // tookTheOrdersMoneyCondition look for.
    const std::int32_t key = AñadirColaProcesada("DELCOLA_GRUPO_" + grupo + (tag.empty() ? "" : "_" + tag), queued,
                                                 "CANCEL", 0, 0, 0, std::string(kCerradaPorCobroAgrupado) + grupo);
    if (key == 0) EscribirLog("DELCOLA_GRUPO: AñadirColaProcesada FAIL");
    return key;
  } catch (const DatabaseError& error) {
    EscribirLog("DELCOLA_GRUPO_ERROR_" + errorNumber(error) + " - " + error.description() + bracketed(tag));
    return 0;
  }
}

bool namesProgramsOwn(std::string_view id1) {
  if (isGroupedCharge(id1)) return true;
  // The code is the part before the first '/', upper-cased: "pago/123" gives "PAGO", which
  // matches, and an ID1 with no '/' is compared whole.
  const std::string code = monitor::asciiUpper(id1.substr(0, id1.find('/')));
  return std::find(kOperationCodes.begin(), kOperationCodes.end(), code) != kOperationCodes.end();
}

bool isProgramsOwnRow(std::string_view terminal, std::string_view id1, std::int64_t idcaja) {
  return terminal == kMachineTerminal && idcaja == 0 && namesProgramsOwn(id1);
}

// When the bound parameter is false, the condition holds for every row. When it is true, the
// condition excludes rows under "QZ" whose till number is 0 or null, and COLLATE BINARY keeps the
// terminal comparison exact.
std::string tillsRowCondition(int parameter) {
  return "(terminal IS NOT '" + std::string(kMachineTerminal) + "' COLLATE BINARY OR coalesce(idcaja, 0) <> 0 OR NOT ?" +
         std::to_string(parameter) + ")";
}

std::string saleIdentifier(const std::string& id1, const std::string& id2) {
  return id2.empty() ? id1 : id1 + "/" + id2;
}

// ID1 "A" with ID2 "7" is queued as "A/7", and the joined text is cut to 50 characters.
std::string resentSaleId1(const std::string& id1, const std::string& id2) { return cut(saleIdentifier(id1, id2)); }

bool cerradaPorCobroAgrupado(std::string_view estado, std::string_view error) {
  // Only the start of the error text is compared, so any group name may follow the prefix.
  return estado == "CANCEL" && error.substr(0, kCerradaPorCobroAgrupado.size()) == kCerradaPorCobroAgrupado;
}

// Works as the SQL twin of cerradaPorCobroAgrupado: substr takes the prefix's 27 characters, so
// both tests look at the same text.
std::string tookTheOrdersMoneyCondition() {
  return "(estado = 'OK' COLLATE BINARY OR (estado = 'CANCEL' COLLATE BINARY AND substr(error, 1, " +
         std::to_string(kCerradaPorCobroAgrupado.size()) + ") = '" + std::string(kCerradaPorCobroAgrupado) +
         "' COLLATE BINARY))";
}

std::int32_t AñadirHistorial(const std::string& tag, const std::string& id1, const std::string& id2,
                             std::int32_t idcaja, const monitor::DateTime& fecha, std::int64_t importe) {
  // ID1 "A", ID2 "7" and till 3 give "<year>/A/7/3 " followed by the formatted amount, all cut to
  // 50 characters.
  const std::string description =
      monitor::firstCharacters(std::to_string(fecha.year) + "/" + id1 + "/" + id2 + "/" + std::to_string(idcaja) +
                                   " " + GlobalVars::FormatoImporte(importe),
                               kTextColumn);
  try {
    Savepoint line(ConexionBD(), "AddHistorial");
    Statement insert = ConexionBD().prepare("INSERT INTO historial (id, fecha) VALUES (?1, ?2)");
    insert.bind(1, description).bind(2, monitor::formatStoredDate(monitor::now()));
    insert.run();
    const std::int64_t key = ConexionBD().lastInsertId();
    line.release();
    EscribirLog("ADDHIS_OK_" + std::to_string(key) + ": " + description + " [" + tag + "]");
    return static_cast<std::int32_t>(key);
  } catch (const DatabaseError& error) {
    EscribirLog("ADDHIS_ERROR_" + errorNumber(error) + " - " + error.description() + " [" + tag + "]");
    return 0;
  }
}

std::int32_t AñadirCola(const std::string& tag, const PedidoCola& pedido, bool mostrarMensaje) {
  RetryBudget retries(9, [&](const DatabaseError& error, int retry) {
    EscribirLog("ADDCOLA_ERROR_" + errorNumber(error) + " Reintentando " + std::to_string(retry) + " [" + tag + "]");
  });
  std::unique_ptr<Savepoint> order;
  std::int64_t key = 0;
  // The savepoint is opened first, as a retried step, so that the history line and the insert both
  // fall inside it.
  bool stored = retries.run([&] { order = std::make_unique<Savepoint>(ConexionBD(), "AddCola"); });
  if (stored) {
    // The history line's result is not checked, so a failed history write still lets the order be
    // queued.
    AñadirHistorial("ADDCOLA", pedido.id1, pedido.id2, pedido.idcaja, pedido.fecha, pedido.importe);
    stored = retries.run([&] { key = insertQueuedOrder(pedido); }) && retries.run([&] { order->release(); });
  }
  if (stored) {
    EscribirLog("ADDCOLA_OK_" + std::to_string(key) + orderDescription(pedido) + " [" + tag + "]");
    return static_cast<std::int32_t>(key);
  }
  // The unreleased savepoint is ended here, before the failure is logged and before the message is
  // scheduled.
  order.reset();
  const DatabaseError error = retries.lastError();
  EscribirLog("ADDCOLA_ERROR_" + errorNumber(error) + " - " + error.description() + orderDescription(pedido) + " [" +
              tag + "]");
  if (mostrarMensaje) MostrarErrorCola(error);
  return 0;
}

void MostrarErrorCola(const DatabaseError& error) {
  // The error is captured by value because the message runs later, once the transaction has ended.
  ConexionBD().afterTransaction([error] {
    Mensaje("Error de base de datos", "Se ha producido un error al añadir un registro en la cola: \n" +
                                          errorNumber(error) + " - " + error.description(),
            0);
  });
}

}  // namespace modQZ
