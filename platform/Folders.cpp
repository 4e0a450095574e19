/*
 * Finds the program's folders from environment variables, with defaults under the home folder, and
 * creates them on the way. Matches file names without regard to ASCII letter case, with '?'
 * wildcards, over a folder's sorted regular files. Lookups return nothing, rather than failing,
 * when a folder cannot be read.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Bytes are passed to tolower as unsigned char, which tolower requires for bytes above 0x7F.
bool sameLetter(unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form returns false when the lengths differ, so a prefix never matches.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLetter);
}

}  // namespace

fs::path homeFolder() {
  // An empty HOME counts as unset; the working folder is the last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::current_path();
}

fs::path morvantileRoot() {
  if (const char* root = std::getenv("MORVANTILE_ROOT"); root && *root) return root;
  return homeFolder() / "Morvantile";
}

fs::path createdFolder(const fs::path& folder) {
  std::error_code ignored;  // a folder that cannot be made shows up as a failed file operation later
  fs::create_directories(folder, ignored);
  return folder;
}

fs::path morvantileFolder(std::string_view name) { return createdFolder(morvantileRoot() / name); }

fs::path programFolder(const char* environmentVariable, std::string_view defaultName) {
  if (const char* folder = std::getenv(environmentVariable); folder && *folder) return createdFolder(folder);
  return createdFolder(homeFolder() / ".local" / "share" / defaultName);
}

std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view name) {
  std::error_code error;
  if (fs::exists(folder / name, error)) return folder / name;
  // When the exact spelling is missing, the first matching entry the directory listing yields is
  // taken, and that listing is not sorted here. A read error ends the scan with nothing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (equalIgnoringCase(it->path().filename().string(), name)) return it->path();
  }
  return std::nullopt;
}

bool matchesIgnoringCase(std::string_view name, std::string_view pattern) {
  // The lengths are checked here too, so '?' stands for exactly one byte: "LOG?.LOG" matches
  // "log3.log" but not "log13.log".
  return std::equal(name.begin(), name.end(), pattern.begin(), pattern.end(), [](char n, char p) {
    return p == '?' || sameLetter(static_cast<unsigned char>(n), static_cast<unsigned char>(p));
  });
}

std::optional<std::string> firstMatchIgnoringCase(const std::vector<std::string>& names, std::string_view pattern) {
  const auto found = std::find_if(names.begin(), names.end(),
                                  [pattern](const std::string& name) { return matchesIgnoringCase(name, pattern); });
  if (found == names.end()) return std::nullopt;
  return *found;
}

std::vector<std::string> fileNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code statusError;
    // Entries whose type cannot be read are skipped; they do not end the listing.
    if (it->is_regular_file(statusError)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<fs::path> findMatchingIgnoringCase(const fs::path& folder, std::string_view pattern) {
  const std::optional<std::string> name = firstMatchIgnoringCase(fileNames(folder), pattern);
  if (!name) return std::nullopt;
  return folder / *name;
}

std::string withTrailingSeparator(const fs::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace platform
