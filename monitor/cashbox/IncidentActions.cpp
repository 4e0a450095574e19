#include "monitor/cashbox/IncidentActions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/cashbox/IncidentOrders.h"
#include "monitor/cashbox/RegisterConcepts.h"
#include "monitor/cashbox/UnbookedMoves.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/MoveExplanation.h"
#include "monitor/word/PersonsWord.h"

namespace {

constexpr int kYes = 6;
// The monitor's own operations that move money in a way no order of the till can repeat.
constexpr std::array<std::string_view, 6> kOperationsNeverResent{"PAGO_CAMBIO",    "PAGO",         "DAR_CAMBIO",
                                                                 "CASHBOXCONTROL", "METER_CAMBIO", "VACIADO"};

struct Incident {
  std::int64_t key = 0;
  std::string id1;
  std::string id2;
  std::int64_t importeVenta = 0;
  std::string estado;
  std::string fechaQZ;
  std::string terminal;
  std::string vendedor;
  std::string formapago;
  std::int64_t cobrado = 0;
  std::int64_t devuelto = 0;
  std::int64_t idcaja = 0;

  /// What the machine has still to take (above 0) or pay out (below 0) of the incident's amount:
  /// what it moved for the incident already counts.
  std::int64_t rest() const { return importeVenta - (cobrado - devuelto); }
};

std::optional<Incident> openIncident(Database& database, std::int64_t idQZ) {
  Statement row = database.prepare(
      "SELECT id1, id2, importeVenta, estado, fechaQZ, terminal, vendedor, formapago, coalesce(cobrado, 0), "
      "coalesce(devuelto, 0), coalesce(idcaja, 0) FROM Procesados "
      "WHERE idQZ = ?1 AND idCierre = 0 AND estado <> 'OK' COLLATE BINARY");
  row.bind(1, idQZ);
  if (!row.step()) return std::nullopt;
  return Incident{idQZ,        row.text(0), row.text(1), row.integer(2), row.text(3),    row.text(4),
                  row.text(5), row.text(6), row.text(7), row.integer(8), row.integer(9), row.integer(10)};
}

void tell(std::string_view key, std::string_view text) { modQZ::Mensaje("", ModIdi::TextoComun(key, text), 0); }

void tellFailure() {
  tell("errorReenviar", "No se ha podido reenviar la operación: la incidencia no ha cambiado");
}

// The order the resend queues: the incident's own values, never the grid's texts, and the link to
// the incident, by which its sale's state finds it whatever else its name names.
modQZ::PedidoCola orderOf(const Incident& incident) {
  modQZ::PedidoCola order;
  order.reenvioDe = incident.key;
  order.fecha = monitor::parseStoredDate(incident.fechaQZ).value_or(monitor::now());
  order.importe = incident.rest();
  order.id1 = modQZ::saleIdentifier(incident.id1, incident.id2);
  order.terminal = incident.terminal;
  order.vendedor = incident.vendedor;
  order.formapago = incident.formapago;
  return order;
}

// Nothing is left when the machine moved the whole amount, or more: a resend would charge or
// pay it twice. Told to the cashier.
bool nothingLeft(const Incident& incident) {
  const std::int64_t rest = incident.rest();
  if (rest != 0 && (rest > 0) == (incident.importeVenta > 0)) return false;
  if (incident.importeVenta > 0) {
    tell("nadaPorCobrar", "No queda nada por cobrar: la máquina ya cobró todo el importe de esta operación");
  } else {
    tell("nadaPorPagar", "No queda nada por pagar: la máquina ya pagó todo el importe de esta operación");
  }
  return true;
}

// The program's own operations that no order of a till can repeat, or a grouped charge, known by
// its call even when it names one order.
bool neverResent(const Incident& incident, const IncidentOrders& orders) {
  return orders.grouped() || kindNeverResent(incident.terminal, incident.id1, incident.idcaja);
}

// Change owed is paid out by the order that owes it, once: an incident that tells of it, or whose
// money its order's cancel owes back, is never resent. The cashier is told where that change
// stands, as the row `telling` that told of it says now.
void tellChangeNeverResent(std::int64_t telling, std::int32_t owing) {
  modQZ::Mensaje("",
                 modTessivane::changeOwedNote(modTessivane::changeToldBy(telling, owing)) + "\n" +
                     ModIdi::TextoComun("cambioDebidoNoReenviar", "Esta incidencia no se puede reenviar"),
                 0);
}

// Another row moved the incident's money or will: its order, still queued, charged since, or
// sent back from another of its rows, or its order moved money after it, so that its rest is no
// longer what the order had left; or its order's cancel owes that money back to the customer; or
// the program went on with a cashier's call itself once a lost link came back. A resend would
// move that money twice. Told to the cashier.
bool anotherRowMovesIt(const IncidentOrders& orders) {
  switch (orders.money()) {
    case IncidentOrders::Money::Queued:
      tell("operacionEnCola", "Esta operación está todavía en la cola de cobro");
      return true;
    case IncidentOrders::Money::Taken:
      tell("operacionYaCobrada", "Esta operación ya ha sido cobrada");
      return true;
    case IncidentOrders::Money::Resent:
      tell("operacionYaReenviada", "Esta operación ya ha sido reenviada");
      return true;
    case IncidentOrders::Money::MovedSince:
      tell("operacionMovidaDespues",
           "La máquina movió más dinero en esta operación después de esta incidencia: reenvíe su último registro, "
           "con lo que quedaba pendiente");
      return true;
    case IncidentOrders::Money::Finished:
      tell("operacionCompletadaAlVolver",
           "Esta operación se completó al volver la conexión con la máquina: no queda nada por mover");
      return true;
    case IncidentOrders::Money::Unbooked:
      tell("operacionSinRegistrarAlVolver",
           "La máquina siguió con esta operación al volver la conexión y lo que movió aún no se ha registrado: se "
           "registrará en breve");
      return true;
    case IncidentOrders::Money::OwedBack: {
      const IncidentOrders::OwedBackBy owedBack = orders.owedBack().value();
      tellChangeNeverResent(owedBack.telling, owedBack.carrier);
      return true;
    }
    case IncidentOrders::Money::Free:
      break;
  }
  return false;
}

// The operation's kind, its amount, its state or its order's place keep it from the queue.
// Told to the cashier.
bool refusedBeforeTheRest(Database& database, const Incident& incident) {
  const IncidentOrders orders = IncidentOrders::of(database, incident.key).value();
  if (neverResent(incident, orders)) {
    tell("operacionNoAutomatica", "Esta operación no puede ser enviada automáticamente");
    return true;
  }
  if (incident.importeVenta == 0) {
    tell("operacionNoReenviada", "No se puede reenviar una operación con importe 0");
    return true;
  }
  if (incident.estado == "REENVIADO") {
    tell("operacionYaReenviada", "Esta operación ya ha sido reenviada");
    return true;
  }
  return anotherRowMovesIt(orders);
}

// The reason the incident cannot go back to the queue, told to the cashier; false when none.
bool refused(Database& database, const Incident& incident) {
  return refusedBeforeTheRest(database, incident) || nothingLeft(incident);
}

bool ask(std::string_view key, std::string_view question) {
  return modQZ::Mensaje("", ModIdi::TextoComun(key, question), 4) == kYes;
}

// The interrupted call booked by the incident on whose move a user has still to give word: its
// money is booked only then, so the incident stays on the register's list until it is.
std::optional<monitor::JournalEntry> callAwaitingWordOn(std::int64_t idQZ) {
  std::optional<monitor::JournalEntry> call = monitor::untoldCallBookedBy(idQZ);
  if (call && call->recovery == monitor::Recovery::Confirmed) return std::nullopt;
  return call;
}

// Queues the order and marks the incident resent, both or neither.
bool queueAndMark(Database& database, std::int64_t idQZ, const modQZ::PedidoCola& order) {
  database.begin();
  if (modQZ::AñadirCola("REENVIAR", order, false) == 0) {
    database.rollback();
    return false;
  }
  Statement mark = database.prepare(
      "UPDATE Procesados SET estado = 'REENVIADO' WHERE idQZ = ?1 AND idCierre = 0 AND "
      "estado <> 'OK' COLLATE BINARY AND estado <> 'REENVIADO' COLLATE BINARY RETURNING idQZ");
  mark.bind(1, idQZ);
  if (!mark.step()) {
    mark.reset();
    database.rollback();
    return false;
  }
  mark.reset();
  database.commit();
  return true;
}


// An incident that tells of change the customer is still owed: its order's send pays it out,
// and nothing else may take it off the list. Told to the cashier.
bool tellsOfChangeOwed(std::int64_t idQZ) {
  const std::int32_t owing = modTessivane::changeOwedBy(idQZ);
  if (owing != 0) modTessivane::tellChangeOwed(owing);
  return owing != 0;
}

// Change owed is paid out by the order that owes it, once: an incident that told of it is never
// sent back, whatever else it holds (a word on its call, a kind no order repeats). Told to the
// cashier: what is owed and whose Enviar pays it, or that it was paid and by which order.
bool toldOfChangeOwed(std::int64_t idQZ) {
  if (tellsOfChangeOwed(idQZ)) return true;
  const std::int32_t order = modTessivane::changeToldOf(idQZ);
  if (order == 0) return false;
  tellChangeNeverResent(idQZ, order);
  return true;
}

}  // namespace

// A kind that moves money in a way no queued order does, or a grouped charge, whose orders stayed
// queued when it failed and are charged from there. A till's rows are never taken for them,
// whatever their ids.
bool kindNeverResent(std::string_view terminal, std::string_view id1, std::int64_t idcaja) {
  if (modQZ::isGroupedCharge(id1)) return true;
  if (!modQZ::isProgramsOwnRow(terminal, id1, idcaja)) return false;
  return std::find(kOperationsNeverResent.begin(), kOperationsNeverResent.end(), id1) != kOperationsNeverResent.end();
}

ResendOutcome reenviarIncidencia(std::int64_t idQZ, const std::function<void()>& marcarFila,
                                 const monitor::AmountPrompt& askMoved) {
  if (toldOfChangeOwed(idQZ)) return ResendOutcome::Refused;
  // Nothing booked an interrupted operation whose move the machine could not tell: the customer
  // may have paid it all, so it is never sent again. Its word is taken whatever closing took
  // the incident's period.
  if (const std::optional<monitor::JournalEntry> call = monitor::untoldCallBookedBy(idQZ)) {
    switch (monitor::wordAtTheRegister(*call, askMoved)) {
      case monitor::WordAtTheRegister::Booked: return ResendOutcome::WordBooked;
      case monitor::WordAtTheRegister::Refused: return ResendOutcome::Refused;
      case monitor::WordAtTheRegister::Declined: return ResendOutcome::Declined;
    }
  }
  Database& database = modQZ::ConexionBD();
  const std::optional<Incident> incident = openIncident(database, idQZ);
  if (!incident) {
    tellFailure();
    return ResendOutcome::Failed;
  }
  if (refused(database, *incident)) return ResendOutcome::Refused;
  if (!ask("deseaReenviarOperacion", "¿Desea reenviar esta operación a Morvantile?")) return ResendOutcome::Declined;
  marcarFila();
  bool queued = false;
  try {
    queued = queueAndMark(database, idQZ, orderOf(*incident));
  } catch (const DatabaseError&) {
    database.rollbackIfOpen();
    throw;
  }
  if (!queued) {
    tellFailure();
    return ResendOutcome::Failed;
  }
  return ResendOutcome::Resent;
}

bool descartarIncidencia(std::int64_t idQZ, const std::function<void()>& marcarFila) {
  if (tellsOfChangeOwed(idQZ)) return false;
  if (const std::optional<monitor::JournalEntry> call = callAwaitingWordOn(idQZ)) {
    modQZ::Mensaje("",
                   ModIdi::TextoComun("incidenciaEsperaPalabra",
                                      "Esta incidencia no se puede descartar: la máquina movió dinero que aún no está "
                                      "registrado") +
                       "; " + awaitingWord(*call).todo,
                   0);
    return false;
  }
  if (!ask("deseaEliminarIncidencia", "¿Desea eliminar y descartar esta incidencia?")) return false;
  marcarFila();
  Statement discard = modQZ::ConexionBD().prepare(
      "UPDATE Procesados SET idCierre = -1 WHERE estado <> 'OK' COLLATE BINARY AND idQZ = ?1");
  discard.bind(1, idQZ).run();
  return true;
}

bool archivarIncidencias() {
  if (modQZ::Mensaje(ModIdi::TextoComun("descartarIncidencias", "Descartar incidencias"),
                     ModIdi::TextoComun("descartarIncidencias2", "¿Desea archivar todas las incidencias mostradas?"),
                     4) != kYes) {
    return false;
  }
  Database& database = modQZ::ConexionBD();
  std::vector<std::int64_t> listed;
  Statement incidents =
      database.prepare("SELECT idQZ FROM Procesados WHERE idCierre = 0 AND estado <> 'OK' COLLATE BINARY");
  while (incidents.step()) listed.push_back(incidents.integer(0));
  incidents.reset();
  std::vector<UnbookedMove> kept;
  std::vector<std::string> owed;
  const std::vector<std::int64_t> owingChange = modTessivane::incidentsOfChangeOwed();
  database.begin();
  try {
    Statement discard = database.prepare("UPDATE Procesados SET idCierre = -1 WHERE idQZ = ?1");
    for (std::int64_t idQZ : listed) {
      if (const std::optional<monitor::JournalEntry> call = callAwaitingWordOn(idQZ)) {
        kept.push_back(awaitingWord(*call));
        continue;
      }
      if (std::find(owingChange.begin(), owingChange.end(), idQZ) != owingChange.end()) {
        owed.push_back(modTessivane::changeOwedText(modTessivane::changeOwedBy(idQZ)));
        continue;
      }
      discard.bind(1, idQZ).run();
      discard.reset();
    }
    database.commit();
  } catch (const DatabaseError&) {
    database.rollbackIfOpen();
    throw;
  }
  if (!kept.empty()) {
    modQZ::Mensaje("",
                   ModIdi::TextoComun("incidenciasEsperanPalabra",
                                      "Siguen en la lista las incidencias de dinero movido que aún no está registrado:") +
                       listedMoves(kept),
                   0);
  }
  if (!owed.empty()) {
    std::string lines;
    for (const std::string& line : owed) lines += "\n- " + line;
    modQZ::Mensaje("",
                   ModIdi::TextoComun("incidenciasCambioDebido",
                                      "Siguen en la lista las incidencias de cambio que se debe al cliente (se paga con "
                                      "Enviar en su pedido de la cola):") +
                       lines,
                   0);
  }
  return true;
}
