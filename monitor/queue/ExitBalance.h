#pragma once

#include <cstdint>
#include <optional>

// The balance the program leaves the machine with, for the next connection to compare: the
// machine's reading beside the journal's last row.
namespace modTessivane {

/// The machine's total read whole, with the journal's last row before the reading (nothing when
/// the journal could not be read): what the exit balance stores.
struct ExitBalanceReading {
  std::int64_t balance = 0;
  std::optional<std::int64_t> journalRow;
};

/// The journal's last row now, for a reading of the total about to be made; nothing when the
/// journal cannot be read.
std::optional<std::int64_t> journalRowBeforeReading();

/// Stores the total balance as the registry value Saldo_Exit of the monitor's key
/// (Morvantile\Tessivane), for the next connection to compare, with the journal's last row
/// then (Saldo_Exit_Diario); only a complete reading is stored, so the value keeps the last
/// balance read whole while connected. Nothing is read or stored while the exit balance is kept
/// for a comparison (exitBalanceKept).
void GuardaSaldoExit();

/// Stores a reading an operation made after its last call, as GuardaSaldoExit stores its own:
/// the machine is not read again. A value that holds what it would be given is not written.
void GuardaSaldoExit(const ExitBalanceReading& reading);

/// Keeps the stored exit balance for a connection's comparison that could not be made yet:
/// until exitBalanceCompared, GuardaSaldoExit stores nothing over it, so the comparison, made
/// later or by the next start, adds what every call booked meanwhile and shows only what none
/// explains. `expected`, the balance the journal says the machine holds (the program died
/// inside a call), is stored in its place, with the journal's last row; a balance stored with
/// no row is given the journal's last row when the comparison begins to wait, so the calls
/// booked from then on count at it.
void keepExitBalanceForComparison(std::optional<std::int64_t> expected);

/// The connection's comparison was made and told: GuardaSaldoExit stores again.
void exitBalanceCompared();

/// The stored exit balance waits for a connection's comparison.
bool exitBalanceKept();

/// The balance the program left the machine with: Saldo_Exit and what every call journaled
/// after its row changed the holdings by, as far as what books it and what its settlement lists
/// tell (monitor::accountedMove; a call that lost the link is booked by its outcome, the balance
/// unread after it); Saldo_Exit alone when no row was stored with it or the journal cannot be
/// read.
std::int64_t saldoExitEsperado();

/// A call journaled after the stored exit balance's row waits for a user's word on a move
/// nothing could read: what the balance should be is known only once the word is given. Also
/// while the journal cannot be read; never beside a balance stored with no row.
bool exitBalanceAwaitsAWord();

/// The stored exit balance was read before call `id` and counts every call journaled since it
/// (saldoExitEsperado): it was stored with a row before `id`, and no call after that row waits
/// for a word on a move nothing could read.
bool exitBalanceCountsCallsFrom(std::int64_t id);

}  // namespace modTessivane
