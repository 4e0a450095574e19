#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Ini files read and written with the rules of the Windows private-profile functions:
// sections and keys match without regard to letter case, blanks around keys and values and
// one pair of enclosing quotes are trimmed, the first match wins, a trailing CR is ignored,
// and a key that is present but empty reads as "". Values are returned as the file's bytes
// (a UTF-16 file with a byte-order mark is read as UTF-8; a UTF-8 byte-order mark is skipped).
namespace platform {

/// The value of the key, or nothing when the file, the section or the key is missing.
std::optional<std::string> readProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key);

/// The value of the key, or `defaultValue` when it is missing.
std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue);

/// Writes key=value: replaces the key's line in place, or adds the key at the end of its
/// section, or adds the section at the end of the file. The file is replaced atomically
/// (temporary file, then rename) and is readable by its owner only. False on any failure,
/// the old file then unchanged. A file keeps its line ends; a new one gets `lineEndOfNewFile`.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string_view lineEndOfNewFile = "\n");

}  // namespace platform
