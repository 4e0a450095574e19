#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Who the program is: its name, which names its day logs and its registry key, its version,
// and its folder.
namespace monitor {

inline constexpr std::string_view kProgramName = "Tessivane";

struct ProgramVersion {
  int major;
  int minor;
  int revision;
};

inline constexpr ProgramVersion kVersion{1, 0, 0};

/// "major.minor.revision", as the day log and the main window show it.
std::string versionText();

/// The program's folder: $TESSIVANE_HOME, else ~/.local/share/tessivane; created when missing.
std::filesystem::path programFolder();

}  // namespace monitor
