/*
 * Reads and writes the monitor's ini files through the platform's private-profile functions,
 * turning each value read into UTF-8. Files and folders are tested with the error_code forms, so
 * those tests never throw.
 */
#include "monitor/foundation/IniFiles.h"

#include <optional>
#include <system_error>

#include "platform/Cp1252.h"
#include "platform/PrivateProfile.h"

namespace fs = std::filesystem;

namespace modQZ {

std::string LeerIni(const fs::path& file, std::string_view section, std::string_view key,
                    std::string_view defaultText) {
  const std::optional<std::string> value = platform::readProfileValue(file, section, key);
  // A missing key gives the default; a key present with an empty value gives "".
  return value ? platform::utf8FromUtf8OrCp1252(*value) : std::string(defaultText);
}

bool EscribirIni(const fs::path& file, std::string_view section, std::string_view key, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) return false;  // one line holds one value
  // The CR LF is passed as the line end for the writer to use.
  return platform::writeProfileString(file, section, key, value, "\r\n");
}

bool ExisteFichero(const fs::path& path) {
  std::error_code error;
  // A path that cannot be examined reports false instead of throwing.
  return fs::is_regular_file(path, error);
}

bool ExisteCarpeta(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace modQZ
