#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/foundation/Clock.h"

class DatabaseError;

// The only writers of Procesados, and with the order server's store the only writers of Cola.
// Each runs on ConexionBD inside the caller's transaction, in a savepoint of its own: a
// result of 0 means nothing was stored. A failed step is retried at once within a budget,
// each retry logged; the retries stop as soon as SQLite has rolled the caller's transaction
// back. Amounts are whole minor units; texts are cut by characters to their columns.
namespace modQZ {

/// The Terminal of the monitor's own machine-side operations (cashier operations, manual and
/// grouped charges, closings), which carry their operation code in ID1.
inline constexpr std::string_view kMachineTerminal = "QZ";
/// What joins the names of a grouped charge's orders into the ID1 of its row.
inline constexpr std::string_view kGroupedNamesJoint = " + ";

/// Whether an ID1 names a grouped charge (its orders' names joined): a row of the program's own,
/// whatever terminal it carries.
inline bool isGroupedCharge(std::string_view id1) { return id1.find(kGroupedNamesJoint) != std::string_view::npos; }

/// The operation type code of an incident that shows money moved by hand: no call's, booked by
/// nobody.
inline constexpr std::string_view kHandMoveCode = "MOVIDO_A_MANO";

/// The operation type code of the order that pays a customer back what a cancelled order had
/// taken of them, its ticket in ID2.
inline constexpr std::string_view kCancelledChargeCode = "COBRO_ANULADO";

/// Whether an ID1 is one the program gives rows of its own under kMachineTerminal: an
/// operation's code, alone or before "/" and a second identifier (as an incident sent back to
/// the queue joins them), or a grouped charge's names. Letter case aside, as ID1s compare.
bool namesProgramsOwn(std::string_view id1);

/// Whether a row is one of the program's own: under its terminal exactly, with no till number
/// and an ID1 it gives its own rows. Any other row is a till's, or a sale's the program carries
/// on: earlier versions' order servers took tills' orders under that terminal too.
bool isProgramsOwnRow(std::string_view terminal, std::string_view id1, std::int64_t idcaja);

/// The condition, in SQL, that a row of Cola or Procesados is not one of the program's own, given
/// in parameter `?<parameter>` whether the ID1 it was found by names the program's own rows
/// (namesProgramsOwn): a condition on the row's terminal and till number alone, so a lookup by
/// ID1 keeps its index.
std::string tillsRowCondition(int parameter);

/// A sale as the queue and the registers name it, and as the incidents register's resend of one
/// of its rows queues it: ID1, then "/" and ID2 when ID2 is not empty.
std::string saleIdentifier(const std::string& id1, const std::string& id2);

/// The ID1 the queue keeps for the resend of a sale's row of `id1` and `id2`: its saleIdentifier,
/// cut to the column as every queued order's texts are.
std::string resentSaleId1(const std::string& id1, const std::string& id2);

/// The state of the incident of an interrupted cash box's call once a person's count of what it
/// handed over is recorded: it tells what was recorded and awaits nothing more.
inline constexpr std::string_view kConfirmedState = "CONFIRMADO";

/// One outcome to record in Procesados.
struct FilaProcesado {
  monitor::DateTime fechaVenta;
  std::int64_t importeVenta = 0;
  std::int64_t cobrado = 0;
  std::int64_t devuelto = 0;
  std::string estado;  // "OK", "ERROR" or "CANCEL"
  std::string id1;     // the order's identifier, or the operation code of a machine-side operation
  std::string id2;
  std::int32_t idcaja = 0;
  std::string terminal;  // kMachineTerminal for a machine-side operation
  std::string vendedor;
  std::string formapago;
  std::optional<std::int64_t> saldoQZ;  // the machine's balance; nothing when unknown
  std::string error;
  std::int32_t idcola = 0;  // the Cola key the row came from, 0 for none
  std::int32_t cambioDebido = 0;  // the Cola key of the order that pays out the change it tells of
  // The row its order is the incidents register's resend of, 0 for none; nothing for an order an
  // earlier version queued, which kept no link.
  std::optional<std::int64_t> reenvioDe = 0;
};

/// One payment order to queue in Cola.
struct PedidoCola {
  monitor::DateTime fecha;
  std::int64_t importe = 0;  // negative for a refund
  std::string id1;
  std::string id2;
  std::int32_t idcaja = 0;
  std::string terminal;
  std::string vendedor;
  std::string formapago;
  std::int64_t reenvioDe = 0;  // the Procesados row it is the incidents register's resend of, 0 for none
};

/// Adds a Procesados row, recorded under the user "ZEVive" while Seguretat.ZEVive is set,
/// else under the identified user. The key of the row, or 0 after 3 retries. `tag` names the
/// operation in the day log only.
std::int32_t AñadirProcesado(const std::string& tag, const FilaProcesado& fila);

/// What a row of a send of a queued order of `importe` books as its amount, the send asking
/// `asked` (the importe less the order's credit): what it asks, but for an order whose send pays
/// out beyond its own amount, which was paid whole and gives back the change its customer is
/// owed: its row books the order itself. A sale's payout (all of it or part) is so counted by
/// the cash box as change given back on the sale it is, as the ledger does, and not as a refund;
/// and a refund's row is never larger than the refund.
std::int64_t bookedAmount(std::int64_t importe, std::int64_t asked);

/// The queued order idQZ as its Procesados row takes it: the amount asked (its importe less its
/// creditoError; a sale whose credit goes beyond its importe, its importe), its ids, till and
/// seller, the row it resends, and its key as the row's idcola; nothing when it is not queued.
/// Missing texts read as "" and a missing till number as 0. Throws DatabaseError.
std::optional<FilaProcesado> queuedOrder(std::int32_t idQZ);

/// Moves the queued order idQZ to Procesados (the amount asked as queuedOrder reads it) and
/// deletes it from Cola. The new row's key, or 0 when the order is not
/// queued (nothing logged) or after 9 retries (the order then stays queued).
std::int32_t AñadirColaProcesada(const std::string& tag, std::int32_t idQZ, const std::string& estado,
                                 std::int64_t cobrado, std::int64_t devuelto, std::optional<std::int64_t> saldoQZ,
                                 const std::string& error);

/// Closes an order absorbed by a grouped charge: moved to Procesados as "CANCEL" with zero
/// amounts and the text "Anulada por cobro agrupado <grupo>". Its key, or 0.
std::int32_t BorrarColaGrupo(const std::string& tag, std::int32_t idQZ, const std::string& grupo);

/// The Procesados row (its estado and error) closes an order as BorrarColaGrupo does.
bool cerradaPorCobroAgrupado(std::string_view estado, std::string_view error);

/// The condition, in SQL, that a Procesados row took its order's money: it charged the order, or
/// closed it for a grouped charge that did (BorrarColaGrupo).
std::string tookTheOrdersMoneyCondition();

/// Adds a line to the order history; its key, or 0 (logged, no retry).
std::int32_t AñadirHistorial(const std::string& tag, const std::string& id1, const std::string& id2,
                             std::int32_t idcaja, const monitor::DateTime& fecha, std::int64_t importe);

/// Queues an order, after a line in the order history. Its key, or 0 after 9 retries, when
/// `mostrarMensaje` also shows the failure: once the caller's transaction has ended, so no
/// transaction stays open while the message is up.
std::int32_t AñadirCola(const std::string& tag, const PedidoCola& pedido, bool mostrarMensaje);

/// The message of an order that the database would not queue, shown once no transaction is
/// open.
void MostrarErrorCola(const DatabaseError& error);

}  // namespace modQZ
