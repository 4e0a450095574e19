/*
 * Holds the machine's holdings as per-denomination pieces, writes and reads them as
 * "value:change:cashBox" text, and compares two readings. Every comparison goes through bothSides,
 * which merges both readings by denomination, so a denomination present in only one reading counts
 * as zero pieces on the other side. Denominations of 200 minor units or less are coins, larger
 * ones notes.
 */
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
  // The whole field must be the number: "12x" or an empty field is rejected.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// The pieces of each denomination on both sides; a denomination missing on one side holds none
// there.
struct BothSides {
  MachineHoldings::Pieces before;
  MachineHoldings::Pieces after;
};

std::map<std::int64_t, BothSides> bothSides(const MachineHoldings& before, const MachineHoldings& after) {
  std::map<std::int64_t, BothSides> sides;
  // A denomination listed twice in one reading keeps only its last entry.
  for (const MachineHoldings::Pieces& piece : before.pieces()) sides[piece.value].before = piece;
  for (const MachineHoldings::Pieces& piece : after.pieces()) sides[piece.value].after = piece;
  return sides;
}

// The denomination's pieces go to the drawer that `what` empties.
bool inEmptiedDrawer(std::int64_t value, HandoverOf what) {
  // CoinDrawer counts only coins, NoteDrawer only notes, and CashBox or a closing counts both.
  return isCoin(value) ? what != HandoverOf::NoteDrawer : what != HandoverOf::CoinDrawer;
}

template <typename Part>
std::int64_t valueOf(const std::vector<MachineHoldings::Pieces>& pieces, Part part) {
  std::int64_t value = 0;
  for (const MachineHoldings::Pieces& piece : pieces) value += part(piece);
  return value;
}

}  // namespace

MachineHoldings::MachineHoldings(std::vector<Pieces> pieces) : pieces_(std::move(pieces)) {}

// Totals are stored as one denomination of value 1, so change() and cashBox() give the totals
// back; knowsPieces recognises this form.
MachineHoldings MachineHoldings::fromTotals(std::int64_t change, std::int64_t cashBox) {
  return MachineHoldings({{1, change, cashBox}});
}

// Only exactly one piece of value 1 marks holdings known by totals; empty holdings count as
// knowing their pieces.
bool MachineHoldings::knowsPieces() const { return pieces_.size() != 1 || pieces_.front().value != 1; }

std::optional<MachineHoldings> MachineHoldings::fromText(const std::string& text) {
  std::vector<Pieces> pieces;
  // Empty text means holdings with no pieces, which is what text() writes for them.
  if (text.empty()) return MachineHoldings();
  for (const std::string& entry : splitAt(text, ',')) {
    const std::vector<std::string> fields = splitAt(entry, ':');
    // Each entry needs exactly three fields; e.g. "500:2:3" is denomination 500 with 2 pieces in
    // the change and 3 in the cash box.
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
  HoldingsMove move;
  for (const auto& [value, sides] : bothSides(before, after)) {
    // Counting change and cash box together makes a piece moved between them cancel out.
    const std::int64_t pieces =
        sides.after.change + sides.after.cashBox - sides.before.change - sides.before.cashBox;
    (pieces > 0 ? move.in : move.out) += value * std::abs(pieces);
  }
  return move;
}

bool movedAsTheMachineMovesMoney(const MachineHoldings& before, const MachineHoldings& after) {
  for (const auto& [value, sides] : bothSides(before, after)) {
    const std::int64_t intoCashBox = sides.after.cashBox - sides.before.cashBox;
    const bool keptAsChange = sides.before.change > 0 || sides.after.change > 0;
    // Example: a denomination with 3 pieces in the change before and one more in the cash box
    // after fails, as does any cash box that lost pieces.
    if (intoCashBox < 0 || (intoCashBox > 0 && keptAsChange)) return false;
  }
  return true;
}

Handover handoverBetween(const MachineHoldings& before, const MachineHoldings& after, HandoverOf what) {
  Handover handover;
  for (const auto& [value, sides] : bothSides(before, after)) {
    // Only pieces lost from an emptied drawer count; a drawer that gained pieces adds nothing.
    const std::int64_t fromDrawer =
        inEmptiedDrawer(value, what) ? std::max<std::int64_t>(sides.before.cashBox - sides.after.cashBox, 0) : 0;
    const std::int64_t fromChange = what == HandoverOf::CashBoxAndChange
                                        ? std::max<std::int64_t>(sides.before.change - sides.after.change, 0)
                                        : 0;
    (isCoin(value) ? handover.coins : handover.notes) += value * (fromDrawer + fromChange);
  }
  return handover;
}

}  // namespace monitor
