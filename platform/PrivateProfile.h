#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Ini files read and written with the rules of the Windows private-profile functions (see
// ProfileFile): each call reads the file once. Values are returned as the file's bytes (a
// UTF-16 file with a byte-order mark, either byte order, is read as UTF-8; a UTF-8 byte-order
// mark is skipped). A file that cannot be read reads as a missing one.
namespace platform {

/// The value of the key, or nothing when the file, the section or the key is missing.
std::optional<std::string> readProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key);

/// The value of the key, or `defaultValue` when it is missing.
std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue);

/// Writes key=value (UTF-8) as ProfileFile::bytesWithValue does, keeping the file's encoding,
/// byte-order mark and line ends; a new file gets `lineEndOfNewFile`. The file is replaced
/// atomically (temporary file, then rename) and is readable by its owner only. False on any
/// failure, the old file then unchanged; a file that exists but cannot be read is never
/// written over.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string_view lineEndOfNewFile = "\n");

}  // namespace platform
