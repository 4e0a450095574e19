/*
 * Formats the version from kVersion in the "C" locale and finds the program folder through the
 * platform layer, with TESSIVANE_HOME taking precedence.
 */
#include "monitor/foundation/Program.h"

#include "platform/CLocaleFormat.h"
#include "platform/Folders.h"

namespace monitor {

std::string versionText() {
  return platform::formatC("%d.%d.%d", kVersion.major, kVersion.minor, kVersion.revision);
}

std::filesystem::path programFolder() { return platform::programFolder("TESSIVANE_HOME", "tessivane"); }

}  // namespace monitor
