#include "monitor/queue/QueueRows.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string_view>
#include <utility>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/ChangeOwed.h"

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

constexpr const char* kSelectOrders =
    "SELECT idQZ, fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual FROM Cola ";

// Rows formatted by every reading, of every queue: a row's number tells it from all others.
std::atomic<std::uint64_t> rowsFormatted{0};

}  // namespace

struct QueueCellFormats {
  GlobalVars::AmountFormat amount;
  std::optional<std::string> owed;  // looked up once a reading meets an order that owes change
  std::optional<std::string> paid;  // looked up once a reading meets an order paid in full

  const std::string& owedWords() {
    if (!owed) owed = queueGrid::owedWords();
    return *owed;
  }

  const std::string& paidWords() {
    if (!paid) paid = queueGrid::paidWords();
    return *paid;
  }
};

namespace {

// What the amount cell says: what an order that owes its customer change owes, and that its
// Enviar pays it out; that an order paid in full is paid, and that its Enviar books it; else the
// amount, marked while the order holds part of it.
std::string amountCellOf(std::int64_t importe, std::optional<std::int64_t> credit, QueueCellFormats& formats) {
  const std::int64_t owed = modTessivane::changeOwedOf(importe, credit.value_or(0));
  if (owed > 0) return queueGrid::toldAmountCell(formats.amount, owed, formats.owedWords());
  if (modTessivane::paidWhole(importe, credit.value_or(0))) {
    return queueGrid::toldAmountCell(formats.amount, importe, formats.paidWords());
  }
  return queueGrid::amountCell(formats.amount, importe, credit);
}

// Enviar shows what it does: charge ("+"), pay out a refund or change owed ("-"), or book an
// order paid in full, moving nothing ("=").
std::string sendCellOf(std::int64_t importe, std::int64_t credit) {
  if (modTessivane::changeOwedOf(importe, credit) > 0) return "-";
  if (modTessivane::paidWhole(importe, credit)) return "=";
  return importe < 0 ? "-" : "+";
}

// An order of the program's own names whose money it holds with its ID2 (the sale a carrier
// pays back, a manual charge's concept), which the columns shown by default leave out.
std::string saleIdCellOf(const Statement& select) {
  const std::string id1 = select.text(3);
  if (!modQZ::isProgramsOwnRow(select.textView(6), id1, select.integer(5))) return monitor::singleLine(id1);
  return monitor::singleLine(modQZ::saleIdentifier(id1, select.text(4)));
}

QueueRows::Row rowOf(const Statement& select, bool sinHora, QueueCellFormats& formats) {
  QueueRows::Row row;
  const std::int64_t importe = select.integer(2);
  const std::optional<std::int64_t> credit = select.isNull(9) ? std::nullopt : std::optional(select.integer(9));
  row.cells[queueGrid::kIdColumn] = select.text(0);
  const std::optional<monitor::DateTime> fecha = monitor::parseStoredDate(select.text(1));
  if (fecha) row.cells[queueGrid::kDateColumn] = queueGrid::dateCell(*fecha, sinHora);
  row.cells[queueGrid::kSaleIdColumn] = saleIdCellOf(select);
  for (int column = queueGrid::kSaleIdColumn + 1; column <= 8; ++column) {
    row.cells[static_cast<std::size_t>(column)] = monitor::singleLine(select.text(column));
  }
  row.cells[queueGrid::kAmountColumn] = amountCellOf(importe, credit, formats);
  row.cells[queueGrid::kSendColumn] = sendCellOf(importe, credit.value_or(0));
  row.manual = select.integer(10) != 0;
  row.refund = importe < 0;
  row.formatted = ++rowsFormatted;
  return row;
}

}  // namespace

QueueRows::Change QueueRows::load(Database& database, bool sinHora) {
  const std::optional<DatabaseVersion> version = database.version();
  const Forms forms{sinHora, GlobalVars::amountFactor()};
  if (version && version == readAt_ && forms == forms_) return Change::None;
  const std::optional<std::vector<std::int64_t>> changed =
      readAt_ && forms == forms_ ? changes_.take(database) : std::nullopt;
  changedRows_.clear();
  const Change change = changed ? readOrders(database, *changed) : readQueue(database, forms);
  readAt_ = version;
  return change;
}

// What is written from now on is told by the file's log, so that the next reading reads only that.
QueueRows::Change QueueRows::readQueue(Database& database, const Forms& forms) {
  changes_.start(database);
  std::optional<Statement> select;
  bool more = false;
  try {
    select.emplace(database.prepare(std::string(kSelectOrders) + "ORDER BY idQZ"));
    more = select->step();
  } catch (const DatabaseError& error) {
    // While another program locks the database, the rows read last stay.
    if (!error.locked()) *this = QueueRows();
    throw;
  }
  readAt_.reset();
  std::deque<Order> previous = std::exchange(orders_, {});
  if (forms != forms_) previous.clear();
  forms_ = forms;
  refunds_ = 0;
  QueueCellFormats formats;
  bool cellsChanged = false;
  std::size_t carried = 0;
  auto kept = previous.begin();  // both readings go up by id
  for (; more; more = select->step()) {
    const std::int64_t id = select->integer(0);
    while (kept != previous.end() && kept->id < id) ++kept;
    const bool carry = kept != previous.end() && kept->id == id;
    carried += carry ? 1 : 0;
    orders_.push_back(carry ? std::move(*kept) : Order{id, {}, {}});
    cellsChanged = refresh(std::prev(orders_.end()), *select, formats) || cellsChanged;
    countRefund(orders_.back(), 1);
  }
  if (carried != previous.size() || carried != orders_.size()) return Change::Orders;
  return cellsChanged ? Change::Cells : Change::None;
}

// Each order still stored is shown anew where its id puts it; each one gone leaves the rows.
QueueRows::Change QueueRows::readOrders(Database& database, const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return Change::None;
  readAt_.reset();
  Statement select = database.prepare(std::string(kSelectOrders) + "WHERE idQZ = ?1");
  QueueCellFormats formats;
  bool ordersChanged = false;
  bool cellsChanged = false;
  for (const std::int64_t id : ids) {
    select.bind(1, id);
    const bool stored = select.step();
    auto at = std::lower_bound(orders_.begin(), orders_.end(), id,
                               [](const Order& order, std::int64_t wanted) { return order.id < wanted; });
    const bool shown = at != orders_.end() && at->id == id;
    if (shown) countRefund(*at, -1);
    if (stored != shown) ordersChanged = true;
    if (!stored) {
      if (shown) orders_.erase(at);
    } else {
      if (!shown) at = orders_.insert(at, Order{id, {}, {}});
      cellsChanged = refresh(at, select, formats) || cellsChanged;
      countRefund(*at, 1);
    }
    select.reset();
  }
  if (ordersChanged) return Change::Orders;
  return cellsChanged ? Change::Cells : Change::None;
}

bool QueueRows::refresh(std::deque<Order>::iterator at, const Statement& select, QueueCellFormats& formats) {
  std::string stored;
  readStoredValues(select, stored);
  if (stored == at->stored) return false;
  at->stored = std::move(stored);
  at->row = rowOf(select, forms_->sinHora, formats);
  changedRows_.push_back(static_cast<int>(at - orders_.begin()));
  return true;
}

void QueueRows::countRefund(const Order& order, int sign) {
  if (order.row.refund) refunds_ += sign;
}
