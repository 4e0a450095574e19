#include "monitor/cashbox/PeriodMovements.h"

#include "monitor/cashbox/ConceptTexts.h"
#include "monitor/foundation/Database.h"
#include "monitor/queue/ChangeOwed.h"

namespace {

// A row that moved money counts whatever its state, and whether or not the incidents register
// still lists it: a cancelled or failed call keeps what the machine took, and the period's
// balance must follow the machine's. A row the register no longer lists that moved nothing is
// left out. A row of an order some incident told owed its customer change is a send that pays it.
std::string periodSelect() {
  return std::string("SELECT idQZ, fechaQZ, terminal, id1, cobrado, devuelto, error, formapago, importeVenta, "
                     "vendedor, estado, tardioDe, cambioDebido, id2, ")
      .append(modTessivane::kPaysChangeOwed)
      .append(" FROM Procesados WHERE periodo = ?1 AND (coalesce(cobrado, 0) <> 0 OR coalesce(devuelto, 0) <> 0 OR "
              "(idCierre <> -1 AND (estado = 'OK' COLLATE BINARY");
}

}  // namespace

PeriodMovements loadPeriodMovements(Database& database, const PeriodQuery& query) {
  std::string sql = periodSelect();
  // Without the errors, the incidents that tell of change owed are listed all the same: what the
  // open period said of them, the closed one says too.
  sql += query.includeErrors ? " OR instr(estado, 'ERROR') > 0)))"
                             : " OR (cambioDebido <> 0 AND instr(estado, 'ERROR') > 0))))";
  if (!query.leftOut.empty()) sql += " AND idQZ NOT IN (SELECT value FROM json_each(?2))";
  Statement rows = database.prepare(sql + " ORDER BY idQZ");
  rows.bind(1, query.idCierre);
  if (!query.leftOut.empty()) rows.bindKeys(2, query.leftOut);
  ConceptTexts texts(query.table);
  PeriodMovements period;
  while (rows.step()) {
    const std::int64_t idQZ = rows.integer(0);
    Movement movement;
    movement.terminal = rows.text(2);
    movement.id1 = rows.text(3);
    movement.cobrado = rows.integer(4);
    movement.devuelto = rows.integer(5);
    movement.error = rows.text(6);
    movement.formapago = rows.text(7);
    movement.importeVenta = rows.integer(8);
    movement.id2 = rows.text(13);
    movement.paysChangeOwed = rows.integer(14) != 0;
    const ConceptLine& line = classify(query.table, movement);
    addToTotals(period.totals, line, movement);
    period.saldoFinal += balanceAmount(line, movement);
    const std::int64_t lateOf = rows.integer(11);
    if (lateOf != 0) period.totals.tardios += balanceAmount(line, movement);

    // An incident that told of change owed says where that change stands now (what is owed and
    // which order's Enviar pays it out, or that it was paid): in place of what it told when the
    // change was first owed, or beside what the row tells.
    const auto changeOwedBy = static_cast<std::int32_t>(rows.integer(12));
    const std::string note = changeOwedBy != 0
                                 ? modTessivane::changeOwedNote(modTessivane::changeToldBy(idQZ, changeOwedBy))
                                 : std::string();
    const bool noteAppended = !note.empty() && line.appended == ConceptLine::Appended::Error;
    if (noteAppended) movement.error = modTessivane::withChangeOwedNote(note, movement.error);

    PeriodMovement listed;
    listed.idQZ = idQZ;
    listed.fechaQZ = rows.text(1);
    listed.concepto = texts.conceptOf(line, movement);
    const std::string estado = rows.text(10);
    if (estado != "OK") listed.concepto.append(" [").append(estado).append("]");
    if (lateOf != 0) listed.concepto.append(" [").append(texts.lateBookingOf(lateOf)).append("]");
    if (!note.empty() && !noteAppended) listed.concepto.append(" [").append(note).append("]");
    listed.vendedor = rows.text(9);
    listed.terminal = std::move(movement.terminal);
    listed.importeVenta = shownAmount(line, movement);
    listed.saldo = period.saldoFinal;
    period.movements.push_back(std::move(listed));
  }
  return period;
}
