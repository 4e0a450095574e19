#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// Removes from `folder` the per-device files that a split of a day log with this suffix
/// writes ("Hopper03.log", "dolm3.log" ... for "3.log"), as an earlier split, perhaps of
/// another machine's log, left them; names compare without regard to letter case. Only files
/// of the folder itself go, never a subfolder or another name. Returns "Cannot remove <path>"
/// for the first that stays, empty when none.
std::string RemoveEarlierDeviceFiles(const std::filesystem::path& folder, std::string_view suffix);
