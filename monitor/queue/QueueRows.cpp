#include "monitor/queue/QueueRows.h"

#include <utility>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Utf8Text.h"

namespace {

constexpr int kStoredColumns = 11;

// An order's stored values as one text, into `values`: equal texts give equal cells.
void readStoredValues(const Statement& select, std::string& values) {
  values.clear();
  for (int column = 0; column < kStoredColumns; ++column) {
    values += select.isNull(column) ? std::string_view("\x1e") : select.textView(column);
    values += '\x1f';
  }
}

QueueRows::Row rowOf(const Statement& select, bool sinHora, const GlobalVars::AmountFormat& amount) {
  QueueRows::Row row;
  const std::int64_t importe = select.integer(2);
  row.cells[queueGrid::kIdColumn] = select.text(0);
  const std::optional<monitor::DateTime> fecha = monitor::parseStoredDate(select.text(1));
  if (fecha) row.cells[2] = queueGrid::dateCell(*fecha, sinHora);
  for (int column = 3; column <= 8; ++column) {
    row.cells[static_cast<std::size_t>(column)] = monitor::singleLine(select.text(column));
  }
  row.cells[queueGrid::kAmountColumn] =
      queueGrid::amountCell(amount, importe, select.isNull(9) ? std::nullopt : std::optional(select.integer(9)));
  row.cells[queueGrid::kSendColumn] = importe < 0 ? "-" : "+";
  row.manual = select.integer(10) != 0;
  row.refund = importe < 0;
  return row;
}

}  // namespace

void QueueRows::load(Database& database, bool sinHora) {
  const std::optional<DatabaseVersion> version = database.version();
  const Forms forms{sinHora, GlobalVars::amountFactor()};
  if (version && version == readAt_ && forms == forms_) return;
  std::optional<Statement> select;
  bool more = false;
  try {
    select.emplace(database.prepare(
        "SELECT idQZ, fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual "
        "FROM Cola ORDER BY idQZ"));
    more = select->step();
  } catch (const DatabaseError& error) {
    // While another program locks the database, the rows read last stay.
    if (!error.locked()) *this = QueueRows();
    throw;
  }
  readAt_.reset();
  std::vector<Order> previous = std::exchange(orders_, {});
  if (forms != forms_) previous.clear();
  forms_ = forms;
  refunds_ = 0;
  const GlobalVars::AmountFormat amount;
  orders_.reserve(previous.size());
  auto kept = previous.begin();  // both readings go up by id
  std::string stored;
  for (; more; more = select->step()) {
    const std::int64_t id = select->integer(0);
    readStoredValues(*select, stored);
    while (kept != previous.end() && kept->id < id) ++kept;
    if (kept != previous.end() && kept->id == id && kept->stored == stored) {
      orders_.push_back(std::move(*kept));
    } else {
      orders_.push_back({id, stored, rowOf(*select, sinHora, amount)});
    }
    if (orders_.back().row.refund) ++refunds_;
  }
  readAt_ = version;
}
