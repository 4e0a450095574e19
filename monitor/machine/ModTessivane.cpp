/*
 * Keeps the last-result value shared across the module, and reports connected only when a
 * main-window service is installed and says so.
 */
#include "monitor/machine/ModTessivane.h"

#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MainWindowServices.h"

namespace modTessivane {

std::int32_t UltimoResultado = 0;

bool Conectado() {
  const MainWindowServices* window = installedService<MainWindowServices>();
  return window && window->Conectado();
}

}  // namespace modTessivane
