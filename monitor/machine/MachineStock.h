#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The money inside the simulated cash machine: for each denomination (in minor units) the
/// pieces held as change (the recyclers, which also pay out) and in the cash box (taken in,
/// never paid out). Denominations of 200 or less are coins, larger ones notes.
class MachineStock {
 public:
  struct Denomination {
    std::int32_t value = 0;
    std::int32_t change = 0;
    std::int32_t cashBox = 0;
    std::int32_t optimal = 20;  // the pieces a closing to optimal levels keeps as change
  };

  /// A machine filled for a day of trade: 1 cent to 500 euros, change of every coin and of
  /// the notes up to 20 euros, an empty cash box.
  static MachineStock filled();

  /// The stock as `text()` wrote it (the optimal level may be left out: 20); nothing when the
  /// text is not such a stock.
  static std::optional<MachineStock> fromText(const std::string& text);
  /// One line per denomination: "value change cashBox optimal".
  std::string text() const;

  const std::vector<Denomination>& denominations() const { return denominations_; }

  /// Takes in the amount as the fewest pieces: coins and notes up to 20 euros go to the
  /// change, larger notes to the cash box.
  void takeIn(std::int32_t amount);
  /// Pays the amount out of the change as the fewest pieces; false, and nothing paid, when the
  /// change cannot make it up exactly.
  bool payOut(std::int32_t amount);
  /// Pays the amount out as payOut does, but only in pieces worth less than `limit`: change
  /// given for a piece never gives that piece back.
  bool payOutBelow(std::int32_t amount, std::int32_t limit);
  /// The largest piece that taking in the amount takes.
  std::int32_t largestPieceOf(std::int32_t amount) const;

  /// Values held: change or cash box, coins or notes.
  std::int64_t changeValue() const;
  std::int64_t cashBoxCoins() const;
  std::int64_t cashBoxNotes() const;

  /// Moves the change above each denomination's optimal level to the cash box.
  void closeToOptimalLevels();
  /// Moves change to the cash box, largest pieces first, keeping at least `keep` as change.
  void closeKeeping(std::int64_t keep);
  /// Empties the cash box's coins (device 0) or notes (device 1); returns their value.
  std::int64_t emptyCashBox(std::int32_t device);

  /// The lists of GetLevels: "," separated denominations, and the levels of kind 2 (change),
  /// 3 (cash box) or 4 (states of the change: 0 enough, 1 low, 2 run out).
  std::string denominationList() const;
  std::string levelList(std::int32_t kind) const;

 private:
  std::vector<Denomination> denominations_;  // in ascending value
};
