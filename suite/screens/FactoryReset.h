#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

#include "suite/shell/ScreenId.h"

// The factory reset of the connected machine (command 85), without a window: which parts go
// back to their factory values, what is sent, what follows.

/// The parts a reset can put back, each with the value its option carries.
enum class ResetPart : std::uint8_t { Logs = 1, Config = 2, Network = 4 };

/// The sum of the chosen parts' values, 0 when none is chosen: always worked out from the
/// options' states, so it can never drift from what they show.
std::uint8_t factoryResetMask(bool logs, bool config, bool network);

/// The command's data: the mask as one decimal digit, "1" to "7".
std::string factoryResetPayload(std::uint8_t mask);

/// A reset of the machine's configuration or network restarts the controller.
bool factoryResetRestarts(std::uint8_t mask);

/// After a confirmed reset: the start screen when the controller restarts, else the main menu.
ScreenId screenAfterFactoryReset(std::uint8_t mask);

/// How the controller took the reset.
enum class FactoryResetOutcome { Confirmed, Refused, LinkFailed };

/// Sends the reset and waits for its reply. Only a reply with status 1 confirms it. A
/// confirmed reset that restarts the controller ends the connection as the restart does:
/// nothing is written back and no restart is sent, since the controller restarts by itself.
FactoryResetOutcome sendFactoryReset(std::uint8_t mask);

/// What the technician reads when the controller did not confirm the reset; a failed link
/// adds its own error.
wxString factoryResetFailureText(FactoryResetOutcome outcome);
