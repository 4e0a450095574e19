/*
 * Turns a configured connector path into its program file: a folder gets DEDiraravez.exe appended,
 * and any other path passes through unchanged.
 */
#include "monitor/foundation/ConnectorProgram.h"

#include "monitor/foundation/IniFiles.h"

namespace monitor {

std::filesystem::path connectorProgram(const std::filesystem::path& configured) {
  if (modQZ::ExisteCarpeta(configured)) return configured / "DEDiraravez.exe";
  return configured;
}

}  // namespace monitor
