#pragma once

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/Seguretat.h"

// The program's one settings object and one security object, each made on first use.
namespace GlobalVars {

Configuracio& configuracio();
Seguretat& seguretat();

}  // namespace GlobalVars
