#pragma once

#include <cstdint>

// The balance the program leaves the machine with, for the next connection to compare: the
// machine's reading beside the journal's last row.
namespace modTessivane {

/// Stores the total balance as the registry value Saldo_Exit of the monitor's key
/// (Morvantile\Tessivane), for the next connection to compare, with the journal's last row
/// then (Saldo_Exit_Diario); only a complete reading is stored, so the value keeps the last
/// balance read whole while connected.
void GuardaSaldoExit();

/// The balance the program left the machine with: Saldo_Exit and what every call journaled
/// after its row moved by its known outcome (a call that lost the link is booked, but the
/// balance cannot be read after it); Saldo_Exit alone when no row was stored with it or the
/// journal cannot be read.
std::int64_t saldoExitEsperado();

}  // namespace modTessivane
