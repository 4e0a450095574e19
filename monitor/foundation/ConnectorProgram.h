#pragma once

#include <filesystem>

// The connector program DEDiraravez, as its settings and its registry value "Path" name it:
// either its file or the folder it was installed in.
namespace monitor {

/// The program file a configured path names: a folder means the DEDiraravez.exe inside it.
std::filesystem::path connectorProgram(const std::filesystem::path& configured);

}  // namespace monitor
