/*
 * Each accessor returns a function-local static, made on its first call and kept for the run.
 */
#include "monitor/foundation/GlobalVars.h"

namespace GlobalVars {

Configuracio& configuracio() {
  static Configuracio settings;
  return settings;
}

Seguretat& seguretat() {
  static Seguretat security;
  return security;
}

}  // namespace GlobalVars
