#include "monitor/queue/QueueRows.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <atomic>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/ChangeOwed.h"

namespace {

// An order as its row of a reading holds it, each column read once and as the cells take it (a
// number as a number): reading a long queue, the calls into SQLite cost more than the rest. Its
// texts are views into the statement's row, valid until the statement steps.
struct StoredOrder {
  std::int64_t id = 0;
  std::string_view fecha;
  std::int64_t importe = 0;
  std::array<std::string_view, 6> texts;  // ID1, ID2, the till, terminal, seller, payment: cells 3 to 8
  std::optional<std::int64_t> credit;
  bool manual = false;
};

StoredOrder storedOrderOf(const Statement& select) {
  StoredOrder order;
  order.id = select.integer(0);
  order.fecha = select.textView(1);
  order.importe = select.integer(2);
  for (std::size_t text = 0; text < order.texts.size(); ++text) {
    order.texts[text] = select.textView(static_cast<int>(text) + 3);
  }
  if (!select.isNull(9)) order.credit = select.integer(9);
  order.manual = select.integer(10) != 0;
  return order;
}

// What an order's cells are made of, into `values`: equal values give equal cells. Each text
// goes with its length, so that no two orders with different values give the same `values`.
void storedValuesOf(const StoredOrder& order, std::string& values) {
  values.clear();
  const auto addNumber = [&values](std::int64_t number) {
    values.append(reinterpret_cast<const char*>(&number), sizeof number);
  };
  const auto addText = [&](std::string_view text) {
    addNumber(static_cast<std::int64_t>(text.size()));
    values += text;
  };
  addText(order.fecha);
  addNumber(order.importe);
  for (const std::string_view text : order.texts) addText(text);
  addNumber(order.credit ? 1 : 0);
  addNumber(order.credit.value_or(0));
  addNumber(order.manual ? 1 : 0);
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

// The till an order's row names, as a number: an empty column is no till.
std::int64_t tillOf(std::string_view idcaja) {
  std::int64_t till = 0;
  std::from_chars(idcaja.data(), idcaja.data() + idcaja.size(), till);
  return till;
}

// An order of the program's own names whose money it holds with its ID2 (the sale a carrier
// pays back, a manual charge's concept), which the columns shown by default leave out.
std::string saleIdCellOf(const StoredOrder& order) {
  const std::string id1(order.texts[0]);
  if (!modQZ::isProgramsOwnRow(order.texts[3], id1, tillOf(order.texts[2]))) return monitor::singleLine(id1);
  return monitor::singleLine(modQZ::saleIdentifier(id1, std::string(order.texts[1])));
}

QueueRows::Row rowOf(const StoredOrder& order, bool sinHora, QueueCellFormats& formats) {
  QueueRows::Row row;
  const std::int64_t importe = order.importe;
  const std::optional<std::int64_t> credit = order.credit;
  row.cells[queueGrid::kIdColumn] = std::to_string(order.id);
  const std::optional<monitor::DateTime> fecha = monitor::parseStoredDate(order.fecha);
  if (fecha) row.cells[queueGrid::kDateColumn] = queueGrid::dateCell(*fecha, sinHora);
  row.cells[queueGrid::kSaleIdColumn] = saleIdCellOf(order);
  for (std::size_t text = 1; text < order.texts.size(); ++text) {
    row.cells[text + queueGrid::kSaleIdColumn] = monitor::singleLine(order.texts[text]);
  }
  row.cells[queueGrid::kAmountColumn] = amountCellOf(importe, credit, formats);
  row.cells[queueGrid::kSendColumn] = sendCellOf(importe, credit.value_or(0));
  row.manual = order.manual;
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
  const StoredOrder order = storedOrderOf(select);
  std::string stored;
  storedValuesOf(order, stored);
  if (stored == at->stored) return false;
  at->stored = std::move(stored);
  at->row = rowOf(order, forms_->sinHora, formats);
  changedRows_.push_back(static_cast<int>(at - orders_.begin()));
  return true;
}

void QueueRows::countRefund(const Order& order, int sign) {
  if (order.row.refund) refunds_ += sign;
}
