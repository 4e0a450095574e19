/*
 * Reads the host name; the zeroed buffer and the byte held back keep the result terminated even if
 * the name is truncated.
 */
#include "platform/ComputerName.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::optional<std::string> computerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

}  // namespace platform
