/*
 * Thin wrappers over ProfileFile: each call reads the file afresh through ProfileFile::read, and a
 * write rebuilds the whole file's bytes and hands them to replaceFileAtomically.
 */
#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

namespace fs = std::filesystem;

namespace platform {

std::optional<std::string> readProfileValue(const fs::path& file, std::string_view section, std::string_view key) {
  return ProfileFile::read(file).value(section, key);
}

std::string readProfileString(const fs::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
  return readProfileValue(file, section, key).value_or(std::string(defaultValue));
}

bool writeProfileString(const fs::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string_view lineEndOfNewFile) {
  const ProfileFile current = ProfileFile::read(file);
  // A file that exists but could not be read holds empty text here, so writing it back would drop
  // its contents; the write is refused instead.
  if (!current.readProblem().empty()) return false;
  return replaceFileAtomically(file, current.bytesWithValue(section, key, value, lineEndOfNewFile));
}

}  // namespace platform
