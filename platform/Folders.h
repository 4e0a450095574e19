#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

/// The user's home folder ($HOME, else the password database's entry).
std::filesystem::path homeFolder();

/// The shared Morvantile folder: $MORVANTILE_ROOT, else ~/Morvantile. Not created here.
std::filesystem::path morvantileRoot();

/// A folder under the Morvantile root ("Logs", "Firmwares"), created when missing.
std::filesystem::path morvantileFolder(std::string_view name);

/// A program's own folder: the folder named by `environmentVariable` when set, else
/// ~/.local/share/<defaultName>; created when missing.
std::filesystem::path programFolder(const char* environmentVariable, std::string_view defaultName);

/// The entry of `folder` whose name equals `name` without regard to letter case, the exact
/// spelling first; day logs arrive as "LOG3.LOG" or "log3.log".
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

/// The path as text with a trailing separator, the form the folder settings keep.
std::string withTrailingSeparator(const std::filesystem::path& folder);

}  // namespace platform
