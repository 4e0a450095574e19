/*
 * Handles a press of the access button. It checks the pause and then the role before bringing the
 * window forward and starting a manual sale charge.
 */
#include "monitor/foundation/dialogs/AccessButtonRules.h"

#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/Seguretat.h"

namespace monitor {

void pressAccessButton(MainWindowServices& mainWindow, Seguretat& security) {
  if (mainWindow.estaBloqueada()) return;
  // The role check comes before maximising, so a refused user leaves a minimised window as it was.
  if (!security.ValidarUsuari(2, "authCobro")) return;
  if (mainWindow.estaMinimizada()) mainWindow.maximizar();
  mainWindow.cobroManual("VENTA", ManualChargeOrigin::AccessButton);
}

}  // namespace monitor
