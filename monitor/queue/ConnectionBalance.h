#pragma once

#include <cstdint>
#include <optional>

// The balance check of a connection to the machine: what it holds against what the program
// left it with.
namespace modTessivane {

/// Compares a complete reading of the machine with the balance the program left it with:
/// `expected` when the journal tells it (the program died inside a call), else Saldo_Exit and
/// every call made since (saldoExitEsperado). A difference, which no call explains, booked or
/// waiting for a word, is shown and logged; then the reading compared is stored as the exit
/// balance, with the journal's last row before it (exitBalanceCompared), and as the period's
/// initial balance when there is none. Nothing is compared or stored when the machine cannot be
/// read whole (read as ObtenerSaldo reads it, a failure shown). Whether the comparison was made.
bool comprobarSaldo(std::optional<std::int64_t> expected);

/// comprobarSaldo with the machine read silently, as machineHoldings reads it: for a check that
/// waits, tried again while connected, where a box at each try would only repeat itself.
bool comprobarSaldoPendiente(std::optional<std::int64_t> expected);

}  // namespace modTessivane
