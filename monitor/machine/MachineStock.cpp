/*
 * Holds the simulated machine's money as denominations in ascending value, each with change, cash
 * box and optimal counts, and makes the money moves of the machine's operations on them. Pieces up
 * to kLargestRecycledNote are recycled: they are taken into and paid from the change, while larger
 * notes go to the cash box. Takings and payouts go largest piece first, and the closings move
 * change to the cash box. text and fromText share one line format, and the GetLevels lists join
 * one field of each denomination.
 */
#include "monitor/machine/MachineStock.h"

#include <limits>
#include <sstream>

namespace {

constexpr std::int32_t kLargestCoin = 200;
constexpr std::int32_t kLargestRecycledNote = 2000;
// Change of at least one piece but fewer than this shows as alert (1) in the states of levelList.
constexpr std::int32_t kLowLevel = 5;

bool isCoin(std::int32_t value) { return value <= kLargestCoin; }

bool isRecycled(std::int32_t value) { return value <= kLargestRecycledNote; }

// Comma-joins one field of each denomination in order, with no separator at either end; an empty
// stock gives "".
template <class Field>
std::string joined(const std::vector<MachineStock::Denomination>& denominations, Field field) {
  std::string list;
  for (const MachineStock::Denomination& denomination : denominations) {
    if (!list.empty()) list += ',';
    list += std::to_string(field(denomination));
  }
  return list;
}

}  // namespace

MachineStock MachineStock::filled() {
  MachineStock stock;
  // Coins get 50 pieces of change, notes up to 2000 get 20, and larger notes get none; each
  // optimal level stays at the default 20.
  for (std::int32_t value : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000}) {
    const std::int32_t change = isCoin(value) ? 50 : isRecycled(value) ? 20 : 0;
    stock.denominations_.push_back({value, change, 0});
  }
  return stock;
}

std::optional<MachineStock> MachineStock::fromText(const std::string& text) {
  MachineStock stock;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Denomination denomination;
    std::string rest;
    if (!(fields >> denomination.value >> denomination.change >> denomination.cashBox)) return std::nullopt;
    // A failed read stores 0, so the default is put back; the read may fail only at the end of the
    // line, so "1 2 3 x" is refused while "1 2 3" gets 20.
    if (!(fields >> denomination.optimal)) {
      if (!fields.eof()) return std::nullopt;
      denomination.optimal = Denomination{}.optimal;
    }
    if (fields >> rest) return std::nullopt;
    // Values must rise strictly, which keeps the order that the largest-first loops rely on; a
    // repeated value is refused.
    const bool ascending = stock.denominations_.empty() || stock.denominations_.back().value < denomination.value;
    if (denomination.value <= 0 || denomination.change < 0 || denomination.cashBox < 0 || denomination.optimal < 0 ||
        !ascending) {
      return std::nullopt;
    }
    stock.denominations_.push_back(denomination);
  }
  if (stock.denominations_.empty()) return std::nullopt;
  return stock;
}

std::string MachineStock::text() const {
  // The header starts with '#', so fromText skips it when it reads the text back.
  std::string text = "# value change cashBox optimal\n";
  for (const Denomination& denomination : denominations_) {
    text += std::to_string(denomination.value) + ' ' + std::to_string(denomination.change) + ' ' +
            std::to_string(denomination.cashBox) + ' ' + std::to_string(denomination.optimal) + '\n';
  }
  return text;
}

void MachineStock::takeIn(std::int32_t amount) {
  // Counts in 64 bits. With the filled stock, 3750 becomes one each of 2000, 1000, 500, 200 and
  // 50, all into change, while 5000 goes to the cash box. Any remainder that no denomination fits
  // is not taken.
  std::int64_t left = amount;
  for (auto denomination = denominations_.rbegin(); denomination != denominations_.rend() && left > 0; ++denomination) {
    const std::int64_t pieces = left / denomination->value;
    if (pieces == 0) continue;
    std::int32_t& place = isRecycled(denomination->value) ? denomination->change : denomination->cashBox;
    place += static_cast<std::int32_t>(pieces);
    left -= pieces * denomination->value;
  }
}

bool MachineStock::payOut(std::int32_t amount) { return payOutBelow(amount, std::numeric_limits<std::int32_t>::max()); }

bool MachineStock::payOutBelow(std::int32_t amount, std::int32_t limit) {
  // Works on a copy that is kept only when the amount came out exactly, so a failed payout leaves
  // the change unchanged.
  std::vector<Denomination> after = denominations_;
  std::int64_t left = amount;
  for (auto denomination = after.rbegin(); denomination != after.rend() && left > 0; ++denomination) {
    if (denomination->value >= limit) continue;
    // Each denomination gives as many pieces as fit, capped by its change. With the filled stock,
    // payOutBelow(1500, 2000) skips 2000 and pays one 1000 and one 500.
    const std::int64_t pieces = std::min<std::int64_t>(left / denomination->value, denomination->change);
    denomination->change -= static_cast<std::int32_t>(pieces);
    left -= pieces * denomination->value;
  }
  if (left != 0) return false;
  denominations_ = std::move(after);
  return true;
}

// Picks the same first piece as takeIn: 3750 gives 2000, and an amount below the smallest value
// gives 0.
std::int32_t MachineStock::largestPieceOf(std::int32_t amount) const {
  for (auto denomination = denominations_.rbegin(); denomination != denominations_.rend(); ++denomination) {
    if (denomination->value <= amount) return denomination->value;
  }
  return 0;
}

std::int64_t MachineStock::changeValue() const {
  std::int64_t value = 0;
  for (const Denomination& denomination : denominations_) value += std::int64_t{denomination.value} * denomination.change;
  return value;
}

std::int64_t MachineStock::cashBoxCoins() const {
  std::int64_t value = 0;
  for (const Denomination& denomination : denominations_) {
    if (isCoin(denomination.value)) value += std::int64_t{denomination.value} * denomination.cashBox;
  }
  return value;
}

std::int64_t MachineStock::cashBoxNotes() const {
  std::int64_t value = 0;
  for (const Denomination& denomination : denominations_) {
    if (!isCoin(denomination.value)) value += std::int64_t{denomination.value} * denomination.cashBox;
  }
  return value;
}

void MachineStock::closeToOptimalLevels() {
  for (Denomination& denomination : denominations_) {
    if (denomination.change <= denomination.optimal) continue;
    denomination.cashBox += denomination.change - denomination.optimal;
    denomination.change = denomination.optimal;
  }
}

void MachineStock::closeKeeping(std::int64_t keep) {
  std::int64_t change = changeValue();
  for (auto denomination = denominations_.rbegin(); denomination != denominations_.rend(); ++denomination) {
    // Moves one piece at a time while at least `keep` remains. With change of two 2000s and three
    // 50s (4150) and keep 2100: one 2000 goes (2150), the second stays, one 50 goes (2100), and
    // the next 50 stays.
    while (denomination->change > 0 && change - denomination->value >= keep) {
      --denomination->change;
      ++denomination->cashBox;
      change -= denomination->value;
    }
  }
}

std::int64_t MachineStock::emptyCashBox(std::int32_t device) {
  std::int64_t value = 0;
  for (Denomination& denomination : denominations_) {
    // Device 0 selects coins; any other device selects notes.
    if (isCoin(denomination.value) != (device == 0)) continue;
    value += std::int64_t{denomination.value} * denomination.cashBox;
    denomination.cashBox = 0;
  }
  return value;
}

std::string MachineStock::denominationList() const {
  return joined(denominations_, [](const Denomination& denomination) { return denomination.value; });
}

// Kinds 2 and 3 give counts; any other kind, 4 included, gives the states.
std::string MachineStock::levelList(std::int32_t kind) const {
  switch (kind) {
    case 2:
      return joined(denominations_, [](const Denomination& denomination) { return denomination.change; });
    case 3:
      return joined(denominations_, [](const Denomination& denomination) { return denomination.cashBox; });
    default:
      return joined(denominations_, [](const Denomination& denomination) {
        // The states the monitor's lights read: 2 critical (a recycled piece run out), 1 alert
        // (running low), 0 fine. Large notes are never paid out, so they cannot run short.
        if (!isRecycled(denomination.value)) return 0;
        return denomination.change == 0 ? 2 : denomination.change < kLowLevel ? 1 : 0;
      });
  }
}
