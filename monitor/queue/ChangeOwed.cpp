#include "monitor/queue/ChangeOwed.h"

#include <sqlite3.h>

#include <algorithm>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

// An order that holds more of the customer's money than it charges owes it back, and its next
// send pays it out: a charge whose credit goes beyond its amount, and a refund (a group's last
// order may be one) that holds money paid in. What it owes is what that send pays out. The rule
// in SQL, as changeOwedOf has it for a row already read.
constexpr const char* kOwing = "coalesce(creditoError, 0) > max(importe, 0)";

// How an incident that tells only of change owed begins: its text as written when the change
// was first owed.
constexpr std::string_view kTellingChangeOwed = "Cambio debido al cliente: ";

// `row` (an order's or an operation's), as the incident that tells of the change the order
// `idQZ` owes: it books no money.
modQZ::FilaProcesado tellingChangeOwed(modQZ::FilaProcesado row, std::int32_t idQZ, std::int64_t owed) {
  row.fechaVenta = monitor::now();
  row.importeVenta = 0;
  row.cobrado = 0;
  row.devuelto = 0;
  row.estado = "ERROR";
  row.error = std::string(kTellingChangeOwed) + GlobalVars::FormatoImporte(owed) + ", se paga con Enviar en la cola";
  row.cambioDebido = idQZ;
  return row;
}

// What the order owes its customer, and its identifier; nothing owed when it is not queued.
ChangeStanding owedBy(std::int32_t idQZ) {
  Statement order = modQZ::ConexionBD().prepare(std::string("SELECT coalesce(creditoError, 0) - importe, id1, id2 ") +
                                                "FROM Cola WHERE idQZ = ?1 AND " + kOwing);
  order.bind(1, idQZ);
  if (!order.step()) return {};
  return {modQZ::saleIdentifier(order.text(1), order.text(2)), order.integer(0)};
}

}  // namespace

std::int64_t changeKept(std::string_view operation, std::int64_t amount, std::int64_t net) {
  if (operation == "DAR_CAMBIO") return std::max<std::int64_t>(net, 0);
  const bool charge = operation == kQueueChargeOperation || operation == monitor::kGroupedChargeOperation ||
                      operation == "COBRO_MANUAL";
  return charge && amount > 0 ? std::max<std::int64_t>(net - amount, 0) : 0;
}

bool owesChange(std::int32_t idQZ) { return owedBy(idQZ).owed > 0; }

std::int32_t changeOwedAmong(const monitor::JournalCall& call) {
  const bool grouped = call.operation == monitor::kGroupedChargeOperation;
  Statement order = modQZ::ConexionBD().prepare(std::string("SELECT idQZ FROM Cola WHERE instr(',' || ?1 || ',', ") +
                                                "',' || idQZ || ',') > 0 AND " + kOwing + " ORDER BY idQZ DESC");
  order.bind(1, grouped ? call.reference : std::to_string(call.queueId));
  return static_cast<std::int32_t>(order.step() ? order.integer(0) : 0);
}

// The incidents are found from the orders that owe, through the index of the rows that tell of
// change owed (its condition named, so SQLite may use it), and put in key order here: ordered by
// SQLite, the join read every row Procesados holds, at every filling of the incidents register.
std::vector<std::int64_t> incidentsOfChangeOwed() {
  Statement rows = modQZ::ConexionBD().prepare(
      std::string("SELECT p.idQZ FROM Cola c JOIN Procesados p ON p.cambioDebido = c.idQZ WHERE p.cambioDebido <> 0 "
                  "AND ") +
      kOwing);
  std::vector<std::int64_t> keys;
  while (rows.step()) keys.push_back(rows.integer(0));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// An order that owes change leaves the queue only by the send that pays it out: once it owes
// none, its first row after the incident is that send's (or that of one that paid part of it),
// under its name.
ChangeStanding changeToldBy(std::int64_t incident, std::int32_t order) {
  ChangeStanding change = owedBy(order);
  if (change.owed > 0) return change;
  Statement row = modQZ::ConexionBD().prepare(
      "SELECT id1, id2 FROM Procesados WHERE idQZ > ?1 AND idcola = ?2 ORDER BY idQZ LIMIT 1");
  row.bind(1, incident).bind(2, order);
  if (row.step()) change.ticket = modQZ::saleIdentifier(row.text(0), row.text(1));
  return change;
}

std::string changeOwedNote(const ChangeStanding& change) {
  const std::string told = ModIdi::TextoComun("cambioDebidoAlCliente", "Cambio debido al cliente:") + " ";
  if (change.owed == 0) return told + ModIdi::TextoComun("pagadoEn", "pagado en") + " " + change.ticket;
  return told + GlobalVars::FormatoImporte(change.owed) + ", " +
         ModIdi::TextoComun("sePagaConEnviarEn", "se paga con Enviar en") + " " + change.ticket;
}

std::string withChangeOwedNote(const std::string& note, const std::string& error) {
  if (error.empty() || error.starts_with(kTellingChangeOwed)) return note;
  return note + "; " + error;
}

std::int32_t changeToldOf(std::int64_t incident) {
  Statement row = modQZ::ConexionBD().prepare("SELECT cambioDebido FROM Procesados WHERE idQZ = ?1");
  row.bind(1, incident);
  return static_cast<std::int32_t>(row.step() ? row.integer(0) : 0);
}

std::int32_t changeOwedBy(std::int64_t incident) {
  const std::int32_t order = changeToldOf(incident);
  return order != 0 && owesChange(order) ? order : 0;
}

std::int32_t queueChangeOwed(const std::string& code, const std::string& concepto, std::int64_t owed,
                             std::int64_t importe) {
  modQZ::PedidoCola order;
  order.fecha = monitor::now();
  order.importe = importe;
  order.id1 = code;
  order.id2 = concepto;
  order.terminal = std::string(modQZ::kMachineTerminal);
  const std::int32_t idQZ = modQZ::AñadirCola("CAMBIO_DEBIDO", order, false);
  if (idQZ == 0) throw DatabaseError(SQLITE_ERROR, "no se ha podido dejar en la cola el cambio debido");
  EditarColaCredito(idQZ, importe + owed);
  marcarManual({idQZ});
  return idQZ;
}

modQZ::FilaProcesado changeOwedIncident(const std::string& code, std::int32_t idQZ, std::int64_t owed) {
  return tellingChangeOwed(machineRow(code, 0, 0, 0, std::nullopt), idQZ, owed);
}

void listUntoldChangeOwed() {
  Statement untold = modQZ::ConexionBD().prepare(
      std::string("SELECT idQZ, coalesce(creditoError, 0) - importe, importe FROM Cola c WHERE ") + kOwing +
      " AND NOT EXISTS (SELECT 1 FROM Procesados p WHERE p.cambioDebido <> 0 AND p.cambioDebido = c.idQZ)");
  std::vector<modQZ::FilaProcesado> rows;
  while (untold.step()) {
    const auto idQZ = static_cast<std::int32_t>(untold.integer(0));
    modQZ::FilaProcesado row = tellingChangeOwed(modQZ::queuedOrder(idQZ).value(), idQZ, untold.integer(1));
    row.importeVenta = untold.integer(2);  // the order's own amount names it a sale or a refund, as its rows do
    rows.push_back(row);
  }
  untold.reset();
  if (rows.empty()) return;
  Recording recording("", false);
  for (const modQZ::FilaProcesado& row : rows) recording.add("CAMBIO_DEBIDO_SIN_INCIDENCIA", row);
  recording.commit("CAMBIO_DEBIDO_SIN_INCIDENCIA_COMMIT");
}

std::string changeOwedLine(const std::string& ticket, std::int64_t owed) {
  return ModIdi::TextoComun("cambioDebidoCola", "Se le debe el cambio al cliente de") + " " + ticket + ": " +
         GlobalVars::FormatoImporte(owed);
}

std::string changeOwedText(std::int32_t idQZ) {
  const ChangeStanding owed = owedBy(idQZ);
  return changeOwedLine(owed.ticket, owed.owed);
}

void tellChangeOwed(std::int32_t idQZ) {
  modQZ::EscribirLog("CAMBIO_DEBIDO_" + std::to_string(idQZ) + ": OWEDVALUE=" + std::to_string(owedBy(idQZ).owed));
  modQZ::Mensaje(ModIdi::TextoComun("cambioDebidoTitulo", "Cambio debido al cliente"),
                 changeOwedText(idQZ) + "\n" +
                     ModIdi::TextoComun("cambioDebidoCola2",
                                        "Se paga con Enviar en su pedido de la cola; hasta entonces el pedido no se "
                                        "puede anular ni su incidencia descartar."),
                 0);
}

}  // namespace modTessivane
