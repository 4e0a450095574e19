#include "monitor/machine/MachineHoldings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

#include "monitor/foundation/Utf8Text.h"

namespace monitor {

namespace {

constexpr std::int64_t kLargestCoin = 200;

bool isCoin(std::int64_t value) { return value <= kLargestCoin; }

std::optional<std::int64_t> wholeNumber(const std::string& text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

template <typename Part>
std::int64_t valueOf(const std::vector<MachineHoldings::Pieces>& pieces, Part part) {
  std::int64_t value = 0;
  for (const MachineHoldings::Pieces& piece : pieces) value += part(piece);
  return value;
}

}  // namespace

MachineHoldings::MachineHoldings(std::vector<Pieces> pieces) : pieces_(std::move(pieces)) {}

MachineHoldings MachineHoldings::fromTotals(std::int64_t change, std::int64_t cashBox) {
  return MachineHoldings({{1, change, cashBox}});
}

std::optional<MachineHoldings> MachineHoldings::fromText(const std::string& text) {
  std::vector<Pieces> pieces;
  if (text.empty()) return MachineHoldings();
  for (const std::string& entry : splitAt(text, ',')) {
    const std::vector<std::string> fields = splitAt(entry, ':');
    if (fields.size() != 3) return std::nullopt;
    const std::optional<std::int64_t> value = wholeNumber(fields[0]);
    const std::optional<std::int64_t> change = wholeNumber(fields[1]);
    const std::optional<std::int64_t> cashBox = wholeNumber(fields[2]);
    if (!value || !change || !cashBox) return std::nullopt;
    pieces.push_back({*value, *change, *cashBox});
  }
  return MachineHoldings(std::move(pieces));
}

std::string MachineHoldings::text() const {
  std::string text;
  for (const Pieces& piece : pieces_) {
    text += (text.empty() ? "" : ",") + std::to_string(piece.value) + ":" + std::to_string(piece.change) + ":" +
            std::to_string(piece.cashBox);
  }
  return text;
}

std::int64_t MachineHoldings::change() const {
  return valueOf(pieces_, [](const Pieces& piece) { return piece.value * piece.change; });
}

std::int64_t MachineHoldings::cashBox() const {
  return valueOf(pieces_, [](const Pieces& piece) { return piece.value * piece.cashBox; });
}

std::int64_t MachineHoldings::changeCoins() const {
  return valueOf(pieces_, [](const Pieces& piece) { return isCoin(piece.value) ? piece.value * piece.change : 0; });
}

std::int64_t MachineHoldings::changeNotes() const { return change() - changeCoins(); }

std::int64_t MachineHoldings::cashBoxCoins() const {
  return valueOf(pieces_, [](const Pieces& piece) { return isCoin(piece.value) ? piece.value * piece.cashBox : 0; });
}

std::int64_t MachineHoldings::cashBoxNotes() const { return cashBox() - cashBoxCoins(); }

HoldingsMove moveBetween(const MachineHoldings& before, const MachineHoldings& after) {
  // The pieces of each denomination, after less before; a denomination missing on one side
  // holds none there.
  std::map<std::int64_t, std::int64_t> change;
  for (const MachineHoldings::Pieces& piece : before.pieces()) change[piece.value] -= piece.change + piece.cashBox;
  for (const MachineHoldings::Pieces& piece : after.pieces()) change[piece.value] += piece.change + piece.cashBox;
  HoldingsMove move;
  for (const auto& [value, pieces] : change) {
    (pieces > 0 ? move.in : move.out) += value * std::abs(pieces);
  }
  return move;
}

Handover handoverBetween(const MachineHoldings& before, const MachineHoldings& after, HandoverOf what) {
  std::map<std::int64_t, MachineHoldings::Pieces> left;
  for (const MachineHoldings::Pieces& piece : after.pieces()) left[piece.value] = piece;
  const bool coinDrawer = what != HandoverOf::NoteDrawer;
  const bool noteDrawer = what != HandoverOf::CoinDrawer;
  Handover handover;
  for (const MachineHoldings::Pieces& piece : before.pieces()) {
    const MachineHoldings::Pieces& now = left[piece.value];
    const bool emptied = isCoin(piece.value) ? coinDrawer : noteDrawer;
    const std::int64_t fromDrawer = emptied ? std::max<std::int64_t>(piece.cashBox - now.cashBox, 0) : 0;
    const std::int64_t fromChange =
        what == HandoverOf::CashBoxAndChange ? std::max<std::int64_t>(piece.change - now.change, 0) : 0;
    (isCoin(piece.value) ? handover.coins : handover.notes) += piece.value * (fromDrawer + fromChange);
  }
  return handover;
}

}  // namespace monitor
