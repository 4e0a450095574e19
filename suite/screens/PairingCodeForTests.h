#pragma once

#include <ctime>
#include <functional>

/// Replaces the clock of the pairing code (an empty function puts the system's back), so
/// that a test knows the text of the code it reads.
void setPairingClock(std::function<std::time_t()> clock);
