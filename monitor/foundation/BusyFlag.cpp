/*
 * Writes the busy flag under the program's registry subkey; switching it off leaves a flag that
 * already reads some other number untouched.
 */
#include "monitor/foundation/BusyFlag.h"

#include <optional>
#include <string>

#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Registry.h"

namespace modQZ {

bool MarcarActivo(bool on) {
  const std::string subkey = "Morvantile\\" + std::string(monitor::kProgramName);
  if (on) return modRegistry::GuardarClave(subkey, "Activo", "1");
  const std::optional<double> flag = monitor::parseNumber(modRegistry::LeerClave(subkey, "Activo", "0"));
  if (!flag || *flag == 1.0) return modRegistry::GuardarClave(subkey, "Activo", "0");
  // Any other number, such as 0, is left as it stands and counts as written.
  return true;
}

}  // namespace modQZ
