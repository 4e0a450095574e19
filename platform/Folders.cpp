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

fs::path createdFolder(const fs::path& folder) {
  std::error_code ignored;  // a folder that cannot be made shows up as a failed file operation later
  fs::create_directories(folder, ignored);
  return folder;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::current_path();
}

fs::path morvantileRoot() {
  if (const char* root = std::getenv("MORVANTILE_ROOT"); root && *root) return root;
  return homeFolder() / "Morvantile";
}

fs::path morvantileFolder(std::string_view name) { return createdFolder(morvantileRoot() / name); }

fs::path programFolder(const char* environmentVariable, std::string_view defaultName) {
  if (const char* folder = std::getenv(environmentVariable); folder && *folder) return createdFolder(folder);
  return createdFolder(homeFolder() / ".local" / "share" / defaultName);
}

std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view name) {
  std::error_code error;
  if (fs::exists(folder / name, error)) return folder / name;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (equalIgnoringCase(it->path().filename().string(), name)) return it->path();
  }
  return std::nullopt;
}

std::string withTrailingSeparator(const fs::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace platform
