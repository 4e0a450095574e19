#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Ini files of the monitor, with the private-profile rules (sections and keys match without
// regard to case). Values are read as UTF-8, or as Windows-1252 when they are not valid
// UTF-8, and are written as UTF-8; a new file gets CR LF line ends.
namespace modQZ {

/// The key's whole value, or the default when the file, the section or the key is missing;
/// a key present with an empty value gives "".
std::string LeerIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view defaultText);

/// Writes the key, creating the file and the section as needed; false when it could not,
/// or when the value holds a line break, which no ini line can hold.
bool EscribirIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value);

/// A file (not a folder) of that path exists.
bool ExisteFichero(const std::filesystem::path& path);

/// A folder of that path exists.
bool ExisteCarpeta(const std::filesystem::path& path);

}  // namespace modQZ
