#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

/// Replaces the file's contents all at once: the bytes go to a temporary file beside it,
/// readable by its owner only, which is synced and then renamed over the file. A reader sees
/// the old contents or the new, never a part. False on any failure, the old file then
/// unchanged. The file's folder is created when missing.
bool replaceFileAtomically(const std::filesystem::path& file, std::string_view contents);

}  // namespace platform
