#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace monitor {

/// What the machine holds, piece by piece: for each denomination (in minor units) the pieces
/// in its change (what it pays out from) and in its cash box. Read before every journaled call
/// and after a call a death cut off, it tells what the call moved in and what it moved out.
class MachineHoldings {
 public:
  struct Pieces {
    std::int64_t value = 0;
    std::int64_t change = 0;
    std::int64_t cashBox = 0;

    friend bool operator==(const Pieces&, const Pieces&) = default;
  };

  MachineHoldings() = default;
  explicit MachineHoldings(std::vector<Pieces> pieces);
  /// Holdings known only as two totals, as the journal kept them before it kept the pieces:
  /// they tell what moved net, never what went in and out apart.
  static MachineHoldings fromTotals(std::int64_t change, std::int64_t cashBox);
  /// The holdings name each denomination's pieces: holdings known only as totals do not.
  bool knowsPieces() const;

  /// The holdings as text() wrote them; nothing when the text is not such holdings.
  static std::optional<MachineHoldings> fromText(const std::string& text);
  /// "value:change:cashBox" per denomination, "," between them.
  std::string text() const;

  const std::vector<Pieces>& pieces() const { return pieces_; }
  std::int64_t change() const;
  std::int64_t cashBox() const;
  std::int64_t total() const { return change() + cashBox(); }
  /// Coins (200 minor units or less) and notes, of the change and of the cash box.
  std::int64_t changeCoins() const;
  std::int64_t changeNotes() const;
  std::int64_t cashBoxCoins() const;
  std::int64_t cashBoxNotes() const;

  friend bool operator==(const MachineHoldings&, const MachineHoldings&) = default;

 private:
  std::vector<Pieces> pieces_;
};

/// What moved across the machine between two readings of its holdings: the value of the
/// pieces that came in and of those that went out (a piece that moved between the change and
/// the cash box did neither).
struct HoldingsMove {
  std::int64_t in = 0;
  std::int64_t out = 0;

  std::int64_t net() const { return in - out; }
  bool none() const { return in == 0 && out == 0; }

  friend bool operator==(const HoldingsMove&, const HoldingsMove&) = default;
};

HoldingsMove moveBetween(const MachineHoldings& before, const MachineHoldings& after);

/// Whether what moved between two readings is what the machine does when it takes money in and
/// pays it out: a piece taken in goes to the change when the machine keeps its denomination as
/// change, else to the cash box, and a piece paid out leaves the change. A cash box that lost
/// pieces, or took pieces of a denomination the machine keeps as change, was moved by hand.
bool movedAsTheMachineMovesMoney(const MachineHoldings& before, const MachineHoldings& after);

/// What a cash box's call hands over: one of its drawers, both, or both after moving the change
/// above the levels it keeps into them (a closing).
enum class HandoverOf { CoinDrawer, NoteDrawer, CashBox, CashBoxAndChange };

/// The value a handover took out of the machine between two readings, coins and notes.
struct Handover {
  std::int64_t coins = 0;
  std::int64_t notes = 0;

  std::int64_t total() const { return coins + notes; }
};

/// What a handover of `what` can have taken between two readings: each piece gone from the
/// drawers it empties and, for a closing, each piece gone from the change. A piece that came
/// in, or left from anywhere else, is no handover's.
Handover handoverBetween(const MachineHoldings& before, const MachineHoldings& after, HandoverOf what);


}  // namespace monitor
