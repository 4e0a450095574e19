#include "monitor/queue/QueueRows.h"

#include <atomic>
#include <string_view>
#include <utility>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Utf8Text.h"

namespace {

// What an order's cells are made of, as its row is read, into `values`: equal values give equal
// cells. Each value is read as the cells read it, a number they take as a number as one, so that
// a reading of a long queue converts little; each text goes with its length, so that no two rows
// with different values give the same `values`.
void readStoredValues(const Statement& select, std::string& values) {
  values.clear();
  const auto addNumber = [&values](std::int64_t number) {
    values.append(reinterpret_cast<const char*>(&number), sizeof number);
  };
  const auto addText = [&](int column) {
    const std::string_view text = select.textView(column);
    addNumber(static_cast<std::int64_t>(text.size()));
    values += text;
  };
  addText(1);
  addNumber(select.integer(2));
  for (int column = 3; column <= 8; ++column) addText(column);
  addNumber(select.isNull(9) ? 0 : 1);
  addNumber(select.integer(9));
  addNumber(select.integer(10));
}

// Rows formatted by every reading, of every queue: a row's number tells it from all others.
std::atomic<std::uint64_t> rowsFormatted{0};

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
  row.formatted = ++rowsFormatted;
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
