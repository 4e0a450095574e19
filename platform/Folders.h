#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The user's home folder ($HOME, else the password database's entry).
std::filesystem::path homeFolder();

/// The shared Morvantile folder: $MORVANTILE_ROOT, else ~/Morvantile. Not created here.
std::filesystem::path morvantileRoot();

/// A folder under the Morvantile root ("Logs", "Firmwares"), created with the root when missing.
std::filesystem::path morvantileFolder(std::string_view name);

/// The folder, created with every missing parent when it is not there yet; one that cannot be
/// made shows up as a failed file operation later.
std::filesystem::path createdFolder(const std::filesystem::path& folder);

/// A program's own folder: the folder named by `environmentVariable` when set, else
/// ~/.local/share/<defaultName>; created when missing.
std::filesystem::path programFolder(const char* environmentVariable, std::string_view defaultName);

/// The entry of `folder` whose name equals `name` without regard to letter case, the exact
/// spelling first; day logs arrive as "LOG3.LOG" or "log3.log".
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

/// True when `name` matches `pattern` without regard to letter case, each '?' of the pattern
/// standing for any one byte of the name ("Bulk?3.log" matches "BULK13.LOG").
bool matchesIgnoringCase(std::string_view name, std::string_view pattern);

/// The first of `names`, in their order, that matches `pattern` as above.
std::optional<std::string> firstMatchIgnoringCase(const std::vector<std::string>& names, std::string_view pattern);

/// The names of the folder's regular files (links followed), in byte order; empty when the
/// folder cannot be read.
std::vector<std::string> fileNames(const std::filesystem::path& folder);

/// The folder's regular file whose name matches `pattern` as above, the first in byte order
/// of the names, as a search of the folder by a name pattern finds it.
std::optional<std::filesystem::path> findMatchingIgnoringCase(const std::filesystem::path& folder,
                                                              std::string_view pattern);

/// The path as text with a trailing separator, the form the folder settings keep.
std::string withTrailingSeparator(const std::filesystem::path& folder);

}  // namespace platform
