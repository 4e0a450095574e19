/*
 * Builds the Procesados rows that book money the machine handed over, and settles a journal call
 * in a transaction of its own. failureIncident turns a failed call's reported payout into an ERROR
 * row, which settleWithIncident then books with the settlement.
 */
#include "monitor/cashbox/CashBoxRows.h"

#include "monitor/queue/Recording.h"

namespace cashBoxRows {

modQZ::FilaProcesado handedOver(const std::string& code, std::int64_t value, std::optional<std::int64_t> saldoQZ,
                                const std::string& formapago) {
  // A value of 500 gives, in the header's terms, importeVenta -500 and devuelto 500.
  modQZ::FilaProcesado row = machineRow(code, -value, 0, value, saldoQZ);
  row.formapago = formapago;
  return row;
}

std::optional<modQZ::FilaProcesado> failureIncident(const monitor::JournalEntry& call, const std::string& formapago) {
  // value() throws std::bad_optional_access on a call with no outcome, so only calls that finished
  // may be passed.
  const monitor::JournalOutcome& outcome = call.outcome.value();
  if (outcome.paidOut == 0) return std::nullopt;
  modQZ::FilaProcesado row = handedOver(call.call.operation, outcome.paidOut, std::nullopt, formapago);
  row.estado = "ERROR";
  row.error = std::to_string(outcome.code) + " - " + outcome.text;
  return row;
}

void settleWithIncident(const monitor::JournalEntry& call, const std::optional<modQZ::FilaProcesado>& incident,
                        const std::string& head) {
  Recording recording("", false);
  // The incident row and the settlement are added to the same Recording and written together by
  // the one commit.
  if (incident) recording.add(head + call.call.operation + "_ERRORQZ", *incident);
  recording.settle(call);
  recording.commit("");
}

}  // namespace cashBoxRows
