/*
 * Builds the three registers of the registers window as grid sources for the screen, the print and
 * the export. loadRegister makes a RegisterList, whose constructor looks up each column's heading,
 * then fills its records from Procesados (charges or incidents) or from Accesos. For the operation
 * registers, one prepared query reads the open period together with the incident keys passed to
 * it. Each row then becomes a RegisterRecord with its concept, the amount it shows, its resend
 * flag and its share of the totals. Cells are formatted only when cellText is asked for one: row 0
 * gives the headings and data rows start at 1.
 */
#include "monitor/cashbox/RegisterList.h"

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

#include "monitor/cashbox/IncidentActions.h"
#include "monitor/cashbox/RegisterConcepts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"

namespace {

struct RegisterColumn {
  std::string_view key;  // empty: the heading is the default, not looked up
  std::string_view defaultHeading;
  CellAlignment alignment;
};

// The fourteen columns of the charges and incidents registers, in grid order; cellText gives
// columns 0 and 13 no text, since those cells carry the discard and resend pictures.
constexpr std::array kOperationColumns{
    RegisterColumn{"descartar", "Descartar", CellAlignment::Centre},
    RegisterColumn{"", "IdQZ", CellAlignment::General},
    RegisterColumn{"fechaVenta", "Fecha QZ", CellAlignment::Centre},
    RegisterColumn{"idVenta", "Id.Venta", CellAlignment::Centre},
    RegisterColumn{"usuario", "Usuario", CellAlignment::Centre},
    RegisterColumn{"terminal", "Terminal", CellAlignment::Centre},
    RegisterColumn{"vendedor", "Vendedor", CellAlignment::Centre},
    RegisterColumn{"fPago", "F.Pago", CellAlignment::Centre},
    RegisterColumn{"importe", "Importe", CellAlignment::Right},
    RegisterColumn{"cobrado", "Cobrado", CellAlignment::Right},
    RegisterColumn{"pagado", "Pagado", CellAlignment::Right},
    RegisterColumn{"estado", "Estado", CellAlignment::Centre},
    RegisterColumn{"error", "Error", CellAlignment::Left},
    RegisterColumn{"reenviar", "Reenviar", CellAlignment::Centre},
};
// The charges register has no state column and calls its error column the concept.
constexpr RegisterColumn kChargesStateColumn{"", "", CellAlignment::Centre};
constexpr RegisterColumn kChargesErrorColumn{"concepto", "Concepto", CellAlignment::Left};

// The five columns of the access register, matching columnCount's 5 for Accesos.
constexpr std::array kAccessColumns{
    RegisterColumn{"descartar", "Descartar", CellAlignment::Centre},
    RegisterColumn{"", "IdQZ", CellAlignment::General},
    RegisterColumn{"fechaAcceso", "Fecha Acceso", CellAlignment::Centre},
    RegisterColumn{"usuario", "Usuario", CellAlignment::Centre},
    RegisterColumn{"lugar", "Lugar", CellAlignment::General},
};

// The column must lie in 0..columnCount(kind)-1, since std::array's operator[] does no checking.
// Only the charges register swaps columns 11 and 12: asking for column 11 of Incidencias gives
// "Estado", while Cobros gets a blank heading there.
const RegisterColumn& columnOf(RegisterKind kind, int column) {
  if (kind == RegisterKind::Accesos) return kAccessColumns[static_cast<std::size_t>(column)];
  if (kind == RegisterKind::Cobros && column == 11) return kChargesStateColumn;
  if (kind == RegisterKind::Cobros && column == 12) return kChargesErrorColumn;
  return kOperationColumns[static_cast<std::size_t>(column)];
}

// Results 0 to 15 in this order: 14 reads 0 where idcaja is NULL, and 15 is kPaysChangeOwed's
// expression. The text ends in "WHERE " so the caller appends the condition.
std::string selectOperations() {
  return std::string("SELECT idQZ, fechaQZ, usuario, terminal, vendedor, formapago, importeVenta, cobrado, devuelto, "
                     "estado, error, id1, id2, cambioDebido, coalesce(idcaja, 0), ")
      .append(modTessivane::kPaysChangeOwed)
      .append(" FROM Procesados WHERE ");
}
// COLLATE BINARY compares exactly, so a state "ok" is an incident and not a charge; a NULL estado
// matches neither condition.
constexpr std::string_view kChargesState = "estado = 'OK' COLLATE BINARY";
constexpr std::string_view kIncidentsState = "estado <> 'OK' COLLATE BINARY";
constexpr std::string_view kSelectAccesses = "SELECT idAcceso, fecha, usuario, lugar FROM Accesos ORDER BY idAcceso";

// The open period's rows; and, whatever closing took its period, the incidents listed by their
// keys. The two parts are read apart, the open period by its idCierre index and the others by
// their keys, each in key order, and merged in that order: one condition with an OR between
// them had SQLite gather both into a temporary table and sort it, whether or not a key was
// given.
std::string operationsQuery(std::string_view state) {
  std::string sql = selectOperations();
  sql.append("idCierre = 0 AND ").append(state).append(" UNION ALL ").append(selectOperations());
  // "IS NOT 0" keeps the open period's rows out of this half, so UNION ALL lists no row twice. ?1
  // is read by json_each as a JSON array of keys; an empty one makes this half read nothing.
  sql.append("idQZ IN (SELECT value FROM json_each(?1)) AND idCierre IS NOT 0 AND ").append(state);
  // The ORDER BY sorts the whole union, so the keyed incidents fall among the open period's rows
  // by idQZ.
  return sql.append(" ORDER BY idQZ");
}

// Whether the register's Reenviar may act on the incident: not one it reads settled, which nothing
// sends again, nor one of a kind it never sends back, unless a call of it awaits a person's word,
// which its Reenviar takes.
bool resendMayAct(const RegisterRecord& record, std::string_view id1, std::int64_t idcaja,
                  const std::set<std::int64_t>& awaitingWord) {
  // A confirmed row is never resendable, whoever awaits it; otherwise a kind never resent is still
  // resendable while its id is in awaitingWord.
  if (record.estado == modQZ::kConfirmedState) return false;
  return !kindNeverResent(record.terminal, id1, idcaja) || awaitingWord.count(record.id) != 0;
}

// Fills the list's records and totals from one statement, in idQZ order.
void loadOperations(Database& database, RegisterList& list) {
  const bool incidents = list.kind() == RegisterKind::Incidencias;
  Statement rows = database.prepare(operationsQuery(incidents ? kIncidentsState : kChargesState));
  // The charges register binds an empty key list, so it reads only the open period; the incidents
  // register also lists the ones awaiting a word and the ones telling of change owed. A key in
  // both lists still yields one row, since IN ignores duplicates.
  const std::vector<std::int64_t> awaitingWord = incidents ? monitor::incidentsAwaitingWord() : std::vector<std::int64_t>{};
  std::vector<std::int64_t> listed = awaitingWord;
  if (incidents) {
    const std::vector<std::int64_t> owed = modTessivane::incidentsOfChangeOwed();
    listed.insert(listed.end(), owed.begin(), owed.end());
  }
  rows.bindKeys(1, listed);
  // A set, so each row's check in resendMayAct is a lookup rather than a scan of the vector.
  const std::set<std::int64_t> awaiting(awaitingWord.begin(), awaitingWord.end());
  // One ConceptTexts serves every row of the load.
  ConceptTexts texts(registerConcepts());
  while (rows.step()) {
    RegisterRecord record;
    record.id = rows.integer(0);
    record.fecha = rows.text(1);
    record.usuario = rows.text(2);
    // A stored user of "Nulo" shows as an empty cell.
    if (record.usuario == "Nulo") record.usuario.clear();
    record.terminal = rows.text(3);
    record.vendedor = rows.text(4);
    record.formapago = rows.text(5);
    record.importeVenta = rows.integer(6);
    record.cobrado = rows.integer(7);
    record.devuelto = rows.integer(8);
    record.estado = rows.text(9);
    record.error = rows.text(10);
    const auto changeOwedBy = static_cast<std::int32_t>(rows.integer(13));
    // The movement takes id1 and id2 from results 11 and 12, together with the change-owed flag
    // and result 15's flag, which the concept and the shown amount read.
    const Movement movement{record.terminal, rows.text(11),  record.error,        record.formapago,
                            record.cobrado,  record.devuelto, record.importeVenta, changeOwedBy != 0,
                            rows.integer(15) != 0, rows.text(12)};
    // The concept is worked out before importeVenta is replaced and before error gains its note
    // below, so it reads the stored values that the movement holds.
    record.concepto = registerConcept(movement, texts);
    record.importeVenta = shownAmount(classify(registerConcepts(), movement), movement);
    record.resendable = resendMayAct(record, rows.text(11), rows.integer(14), awaiting);
    // An incident that told of change owed says where that change stands now: what is owed and
    // which order's Enviar pays it out, or that it was paid.
    if (incidents && changeOwedBy != 0) {
      // The note is built from the current state of the change owed, and is put into the error
      // text after the concept was worked out.
      record.error = modTessivane::withChangeOwedNote(
          modTessivane::changeOwedNote(modTessivane::changeToldBy(record.id, changeOwedBy)), record.error);
    }
    // A row that took money adds its cobrado; any other adds the absolute devuelto. For example,
    // cobrado 0 and devuelto -500 add 500 to totalPagos, and a row with both at 0 adds nothing.
    // The incidents register sums them too.
    if (record.cobrado > 0) {
      list.totalCobros += record.cobrado;
    } else {
      list.totalPagos += std::llabs(record.devuelto);
    }
    list.records.push_back(std::move(record));
  }
}

void loadAccesses(Database& database, RegisterList& list) {
  std::map<std::string, std::string> places;  // each place key is looked up once per load
  Statement rows = database.prepare(kSelectAccesses);
  while (rows.step()) {
    RegisterRecord record;
    record.id = rows.integer(0);
    record.fecha = rows.text(1);
    record.usuario = rows.text(2);
    const std::string key = rows.text(3);
    auto place = places.find(key);
    // A place missing from the language file shows its own key, which is also the default passed
    // in.
    if (place == places.end()) place = places.emplace(key, ModIdi::TextoComun(key, key)).first;
    record.lugar = place->second;
    list.records.push_back(std::move(record));
  }
}

}  // namespace

// The headings are fixed here for the list's lifetime; columns with an empty key take their
// default without a lookup.
RegisterList::RegisterList(RegisterKind kind) : kind_(kind) {
  for (int column = 0; column < ::columnCount(kind); ++column) {
    const RegisterColumn& heading = columnOf(kind, column);
    headings_.push_back(heading.key.empty() ? std::string(heading.defaultHeading)
                                            : ModIdi::TextoComun(heading.key, heading.defaultHeading));
  }
}

// Cobros, and any value outside the enum, leave the switch and get the charges title.
std::string RegisterList::title() const {
  switch (kind_) {
    case RegisterKind::Incidencias:
      return ModIdi::TextoComun("registroIncidencias", "Registro de Incidencias");
    case RegisterKind::Accesos:
      return ModIdi::TextoComun("registroAccesos", "Registro de Accesos");
    case RegisterKind::Cobros:
      break;
  }
  return ModIdi::TextoComun("registroCobros", "Registro de Cobros");
}

CellAlignment RegisterList::alignment(int column) const { return columnOf(kind_, column).alignment; }

// Row 0 is the heading row and row n reads records[n-1]. Columns with no case, such as 0 and 13,
// give an empty text.
std::string RegisterList::cellText(int row, int column) const {
  if (row == 0) return headings_[static_cast<std::size_t>(column)];
  const RegisterRecord& shown = record(row);
  if (kind_ == RegisterKind::Accesos) {
    switch (column) {
      case 1:
        return std::to_string(shown.id);
      case 2:
        return monitor::formatListDate(shown.fecha);
      case 3:
        return shown.usuario;
      case 4:
        return shown.lugar;
      default:
        return {};
    }
  }
  switch (column) {
    case 1:
      return std::to_string(shown.id);
    case 2:
      return monitor::formatListDate(shown.fecha);
    case 3:
      return shown.concepto;
    case 4:
      return shown.usuario;
    case 5:
      return shown.terminal;
    case 6:
      return shown.vendedor;
    case 7:
      return shown.formapago;
    case 8:
      return amount_.repeated(shown.importeVenta);
    case 9:
      return amount_.repeated(shown.cobrado);
    case 10:
      return amount_.repeated(shown.devuelto);
    case 11:
      // The state shows only in the incidents register, matching the blank heading that columnOf
      // gives the charges register.
      return kind_ == RegisterKind::Incidencias ? shown.estado : std::string();
    case 12:
      return shown.error;
    default:
      return {};
  }
}

// Only amount columns 8 to 10 of the operation registers name rows; widestAmountRows is given the
// record count, rowCount() - 1, and reads the amount through a member pointer.
std::optional<std::vector<int>> RegisterList::widestRows(int column) const {
  const auto amounts = [this](std::int64_t RegisterRecord::*amount) {
    return monitor::widestAmountRows(rowCount() - 1, [this, amount](int row) { return record(row).*amount; });
  };
  if (kind_ == RegisterKind::Accesos) return std::nullopt;
  switch (column) {
    case 8:
      return amounts(&RegisterRecord::importeVenta);
    case 9:
      return amounts(&RegisterRecord::cobrado);
    case 10:
      return amounts(&RegisterRecord::devuelto);
    default:
      return std::nullopt;
  }
}

// The amounts come before the date, since they keep their room first when the texts beside them
// give way.
std::vector<int> figureColumns(RegisterKind kind) {
  if (kind == RegisterKind::Accesos) return {2};
  return {8, 9, 10, 2};
}

// The list's headings are set before any row is read; a DatabaseError thrown by the load leaves no
// list.
RegisterList loadRegister(Database& database, RegisterKind kind) {
  RegisterList list(kind);
  if (kind == RegisterKind::Accesos) {
    loadAccesses(database, list);
  } else {
    loadOperations(database, list);
  }
  return list;
}
