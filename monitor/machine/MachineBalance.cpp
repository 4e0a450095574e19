/*
 * Reads the machine's level lists through GetLevels and turns them either into a balance for a
 * selection or into per-denomination holdings. Both paths split the comma lists, parse each entry
 * as a number and throw a ReadingError when an entry cannot be made sense of. balanceReading
 * catches these and MachineError and shows them, while machineHoldings drops them silently and
 * gives nothing. Denominations above 200 minor units count as notes, the rest as coins.
 */
#include "monitor/machine/MachineBalance.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/machine/ModTessivane.h"

namespace modTessivane {

namespace {

// The coin-note boundary, the same one MachineHoldings uses.
constexpr std::int32_t kLargestCoin = 200;
constexpr int kChangeLevels = 2;
constexpr int kCashBoxLevels = 3;

// A reading that makes no sense, with the number and text of the run-time error it is.
struct ReadingError {
  int number;
  std::string text;
};

// Thrown from the parsing helpers below and caught only in machineHoldings and balanceReading.
const ReadingError kTypeMismatch{13, "No coinciden los tipos"};
const ReadingError kSubscriptOutOfRange{9, "El subíndice está fuera del intervalo"};
const ReadingError kOverflow{6, "Desbordamiento"};

struct Sums {
  std::int64_t coins = 0;
  std::int64_t notes = 0;
};

std::vector<std::string> splitList(const std::string& text) {
  // An empty list has no entries at all, so nothing from it reaches entryNumber.
  if (text.empty()) return {};
  return monitor::splitAt(text, ',');
}

std::int64_t entryNumber(const std::string& entry) {
  // When parseRoundedNumber gives nothing for an entry within these 32-bit bounds, the whole
  // reading fails as a type mismatch.
  const std::optional<long> number = monitor::parseRoundedNumber(entry, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max());
  if (!number) throw kTypeMismatch;
  return *number;
}

std::int64_t checked(std::int64_t sum) {
  // Sums are held in 64 bits but every step must fit the 32-bit balance; e.g. 20000 notes of 50000
  // give 1000000000 and pass, while 50000 of them give 2500000000 and overflow.
  if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max()) throw kOverflow;
  return sum;
}

// The lists GetLevels of a kind gives: the denominations and their levels.
struct LevelLists {
  std::vector<std::string> values;
  std::vector<std::string> counts;
};

// Nothing when the machine refused the reading.
std::optional<LevelLists> readLevelLists(MachineObject& machine, int kind) {
  std::string denominations;
  std::string levels;
  bool ok = false;
  machine.GetLevels(kind, denominations, levels, ok);
  if (!ok) return std::nullopt;
  return LevelLists{splitList(denominations), splitList(levels)};
}

// Adds level × denomination of every entry with a level above 0; false when the machine
// refused the reading.
bool addLevels(MachineObject& machine, int kind, Sums& sums) {
  const std::optional<LevelLists> lists = readLevelLists(machine, kind);
  if (!lists) return false;
  const std::vector<std::string>& values = lists->values;
  const std::vector<std::string>& counts = lists->counts;
  for (std::size_t index = 0; index < counts.size(); ++index) {
    // The level is parsed first: a level of 0 or less skips the entry, so a denomination list
    // shorter than the levels fails only at a positive level.
    const std::int64_t level = entryNumber(counts[index]);
    if (level <= 0) continue;
    if (index >= values.size()) throw kSubscriptOutOfRange;
    const std::int64_t value = entryNumber(values[index]);
    // Example: denomination 500 at level 3 adds 1500 to the notes; denomination 200 would add to
    // the coins.
    std::int64_t& sum = value > kLargestCoin ? sums.notes : sums.coins;
    // The product is checked before it is added, so neither step can pass 32 bits unnoticed.
    sum = checked(sum + checked(level * value));
  }
  return true;
}

std::int64_t selected(std::int32_t selection, const Sums& change, const Sums& cashBox) {
  switch (selection) {
    case 0:
      // Each partial sum is checked, so a total that overflows only once the change is added still
      // fails.
      return checked(checked(checked(cashBox.coins + cashBox.notes) + change.notes) + change.coins);
    case 1:
      return checked(change.coins + change.notes);
    case 2:
      return change.coins;
    case 3:
      return change.notes;
    case 4:
      return checked(cashBox.coins + cashBox.notes);
    case 5:
      return cashBox.coins;
    case 6:
      return cashBox.notes;
    // An unknown selection sums nothing; balanceReading makes no reading for it either.
    default:
      return 0;
  }
}

void showReadingFailure(int number, const std::string& text) {
  modQZ::Mensaje("",
                 ModIdi::TextoComun("errorAlRecuperarSaldo", "Error al recuperar el saldo del Morvantile:") + " " +
                     std::to_string(number) + " - " + text,
                 0);
}

// The pieces GetLevels of `kind` (change or cash box) reports per denomination; false when
// the machine refused the reading. Both kinds list the same denominations.
bool addPieces(MachineObject& machine, int kind, std::vector<monitor::MachineHoldings::Pieces>& pieces) {
  const std::optional<LevelLists> lists = readLevelLists(machine, kind);
  if (!lists) return false;
  const std::vector<std::string>& values = lists->values;
  const std::vector<std::string>& counts = lists->counts;
  if (counts.size() > values.size()) throw kSubscriptOutOfRange;
  // The second reading must list as many denominations as the first, which set the size of
  // `pieces`.
  if (!pieces.empty() && pieces.size() != values.size()) throw kSubscriptOutOfRange;
  pieces.resize(values.size());
  for (std::size_t index = 0; index < values.size(); ++index) {
    monitor::MachineHoldings::Pieces& piece = pieces[index];
    const std::int64_t value = entryNumber(values[index]);
    // Denominations must also match position by position; a value of 0 means the slot was not
    // filled yet.
    if (piece.value != 0 && piece.value != value) throw kTypeMismatch;
    piece.value = value;
    // Levels missing at the end count as 0 pieces, and negative levels are raised to 0.
    const std::int64_t level = index < counts.size() ? std::max<std::int64_t>(entryNumber(counts[index]), 0) : 0;
    (kind == kCashBoxLevels ? piece.cashBox : piece.change) = level;
  }
  return true;
}

}  // namespace

std::optional<monitor::MachineHoldings> machineHoldings() {
  if (!Conectado()) return std::nullopt;
  std::vector<monitor::MachineHoldings::Pieces> pieces;
  try {
    MachineObject& machine = machineObject();
    // The cash box is read first, so its denominations fix the list that the change reading must
    // match.
    if (!addPieces(machine, kCashBoxLevels, pieces) || !addPieces(machine, kChangeLevels, pieces)) {
      return std::nullopt;
    }
  } catch (const ReadingError&) {
    return std::nullopt;
  } catch (const MachineError&) {
    return std::nullopt;
  }
  return monitor::MachineHoldings(std::move(pieces));
}

BalanceReading balanceReading(std::int32_t selection) {
  if (!Conectado()) return {};
  Sums change;
  Sums cashBox;
  bool complete = true;
  try {
    MachineObject& machine = machineObject();
    // Selections 0 and 4–6 need the cash box; 1–3 read only the change.
    if (selection == 0 || (selection >= 4 && selection <= 6)) {
      // A refused reading clears `complete`, but the change reading below is still made.
      complete = addLevels(machine, kCashBoxLevels, cashBox) && complete;
    }
    if (selection >= 0 && selection <= 3 && !addLevels(machine, kChangeLevels, change)) {
      complete = false;
      // Only a refused change reading with a nonzero error code shows the machine's description; a
      // refused cash-box reading just marks the reading incomplete.
      if (machine.ErrorCode() != 0) {
        modQZ::Mensaje(ModIdi::TextoComun("operacionAnulada", "Operación anulada"), machine.ErrorDescription(), 0);
      }
    }
    // A refused reading still yields the sum of what was read, flagged incomplete. Each branch of
    // `selected` returns a sum already held within 32 bits by checked.
    return {static_cast<std::int32_t>(selected(selection, change, cashBox)), complete};
  } catch (const ReadingError& error) {
    showReadingFailure(error.number, error.text);
  } catch (const MachineError& error) {
    showReadingFailure(error.number(), error.what());
  }
  // After a shown failure the reading is 0 and not complete.
  return {};
}

std::int32_t ObtenerSaldo(const std::string&, std::int32_t selection) { return balanceReading(selection).balance; }

std::optional<std::int32_t> ObtenerSaldoCompleto(const std::string&, std::int32_t selection) {
  const BalanceReading reading = balanceReading(selection);
  // A selection outside 0–6 makes no reading and counts as complete with 0.
  if (!reading.complete) return std::nullopt;
  return reading.balance;
}

}  // namespace modTessivane
