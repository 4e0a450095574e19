#pragma once

#include "suite/shell/Plantilla.h"

/// Makes the program's screen of each index, as the main window's constructor asks.
ScreenPanel* createScreen(Plantilla* mainWindow, ScreenId id);
