#include "monitor/queue/ChangeOwedOn.h"

#include <algorithm>
#include <optional>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MachineJournal.h"

namespace modTessivane {

namespace {

using Kind = ChangeOwedOn::Kind;

// The incident that first told of the change the order owes: the row of the call that kept it
// (a grouped charge's, a cashier's call's, a cancel's), before any send of the order tried to pay it.
struct Telling {
  std::int64_t key = 0;
  std::string id1;
  std::int64_t importeVenta = 0;
  std::int64_t cobrado = 0;
};

std::optional<Telling> firstTelling(std::int32_t idQZ) {
  Statement row = modQZ::ConexionBD().prepare(
      "SELECT idQZ, id1, coalesce(importeVenta, 0), coalesce(cobrado, 0) FROM Procesados "
      "WHERE cambioDebido <> 0 AND cambioDebido = ?1 ORDER BY idQZ LIMIT 1");
  row.bind(1, idQZ);
  if (!row.step()) return std::nullopt;
  return Telling{row.integer(0), row.text(1), row.integer(2), row.integer(3)};
}

// What the order's own sends after the incident `since` paid out: change paid before a send failed.
std::int64_t paidOutSince(std::int64_t since, std::int32_t idQZ) {
  Statement sends = modQZ::ConexionBD().prepare(
      "SELECT coalesce(sum(coalesce(devuelto, 0) - coalesce(cobrado, 0)), 0) FROM Procesados "
      "WHERE idQZ > ?1 AND idcola = ?2");
  sends.bind(1, since).bind(2, idQZ);
  return sends.step() ? sends.integer(0) : 0;
}

// A cashier's call by the journal's call that booked the incident: what it was asked (a manual
// charge's amount; change given charges nothing) and what went into the machine.
ChangeOwedOn ofTheCall(Kind kind, std::int64_t incident) {
  const std::optional<monitor::JournalEntry> call = monitor::callThatBooked(incident);
  if (!call || !call->outcome) return {};
  return {kind, "", kind == Kind::ManualCharge ? call->call.amount : 0, call->outcome->paidIn};
}

std::string line(const char* key, const char* text, std::int64_t amount) {
  return ModIdi::TextoComun(key, text) + " " + GlobalVars::FormatoImporte(amount) + "\n";
}

std::string line(const char* key, const char* text) { return ModIdi::TextoComun(key, text) + "\n"; }

// What the customer's money was for.
std::string forWhat(const ChangeOwedOn& on) {
  switch (on.kind) {
    case Kind::Sale:
      return line("cambioDebidoVenta", "Venta:", on.amount);
    case Kind::Refund:
      return line("cambioDebidoAbono", "Abono:", -on.amount);
    case Kind::Group:
      return ModIdi::TextoComun("cambioDebidoCobroAgrupado", "Cobro agrupado") + " " + on.name + ": " +
             GlobalVars::FormatoImporte(on.amount) + "\n";
    case Kind::ManualCharge:
      return line("cambioDebidoCobroManual", "Cobro manual:", on.amount);
    case Kind::ChangeGiven:
      return line("cambioDebidoDarCambio", "Dar Cambio: no se cobra nada");
    case Kind::CancelledSale:
      return line("cambioDebidoVentaAnulada", "Venta anulada: no se cobra nada");
    case Kind::Unknown:
      break;
  }
  return "";
}

// What the customer paid for it: on the order, into the machine at the call, or for the sale.
std::string whatWasPaid(const ChangeOwedOn& on) {
  switch (on.kind) {
    case Kind::Sale:
    case Kind::Refund:
      return line("cambioDebidoPagadoEnPedido", "Pagado por el cliente en este pedido:", on.paid);
    case Kind::Group:
    case Kind::ManualCharge:
    case Kind::ChangeGiven:
      return line("cambioDebidoIntroducido", "El cliente introdujo en la máquina:", on.paid);
    case Kind::CancelledSale:
      return line("cambioDebidoPagadoPorCliente", "Pagado por el cliente:", on.paid);
    case Kind::Unknown:
      break;
  }
  return "";
}

}  // namespace

ChangeOwedOn changeOwedOn(std::int32_t idQZ) {
  Statement order = modQZ::ConexionBD().prepare(
      "SELECT id1, terminal, coalesce(idcaja, 0), importe, coalesce(creditoError, 0) FROM Cola WHERE idQZ = ?1");
  order.bind(1, idQZ);
  if (!order.step()) return {};
  const std::string id1 = order.text(0);
  const std::int64_t importe = order.integer(3);
  const std::int64_t credit = order.integer(4);
  const bool programsOwn = modQZ::isProgramsOwnRow(order.text(1), id1, order.integer(2));
  order.reset();
  const std::optional<Telling> told = firstTelling(idQZ);
  if (told && modQZ::isGroupedCharge(told->id1)) {
    // A carrier of a group's change holds the group's net as its amount, less what of the group
    // was cancelled since, which it owes back too.
    const std::int64_t cancelled = programsOwn ? std::max<std::int64_t>(told->importeVenta - importe, 0) : 0;
    return {Kind::Group, told->id1, told->importeVenta, told->cobrado, cancelled};
  }
  if (!programsOwn) {
    if (importe == 0) return {};
    return {importe > 0 ? Kind::Sale : Kind::Refund, "", importe, credit};
  }
  if (!told) return {};
  if (id1 == modQZ::kCancelledChargeCode) {
    return {Kind::CancelledSale, "", 0, credit - importe + paidOutSince(told->key, idQZ)};
  }
  if (id1 == "COBRO_MANUAL") return ofTheCall(Kind::ManualCharge, told->key);
  if (id1 == "DAR_CAMBIO") return ofTheCall(Kind::ChangeGiven, told->key);
  return {};
}

std::string changeOwedOnLines(const ChangeOwedOn& on, std::int64_t owed) {
  if (on.kind == Kind::Unknown) return "";
  const std::int64_t gaveBack = on.paid - on.amount + on.cancelled - owed;
  return forWhat(on) + whatWasPaid(on) +
         (on.cancelled > 0 ? line("cambioDebidoAnulado", "Anulado después, se le devuelve:", on.cancelled) : "") +
         (gaveBack > 0 ? line("cambioDebidoYaDevuelto", "La máquina ya le devolvió:", gaveBack) : "");
}

}  // namespace modTessivane
