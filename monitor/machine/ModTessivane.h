#pragma once

#include <cstdint>

// The state of the machine-operations module that the main window, the queue processor and
// the cashier's operations share.
namespace modTessivane {

/// Outcome of the last queue send or cashier charge: 0 nothing pending, 1 cancelled (or a
/// refund notice declined), 2 error. While it is not 0 nothing is charged automatically.
extern std::int32_t UltimoResultado;

/// The monitor counts as connected to the machine (the main window's flag; false while no
/// main window is installed).
bool Conectado();

}  // namespace modTessivane
