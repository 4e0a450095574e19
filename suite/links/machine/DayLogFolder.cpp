#include "suite/links/machine/DayLogFolder.h"

#include <filesystem>
#include <vector>

#include "platform/Folders.h"

namespace fs = std::filesystem;

namespace {

// "LOG3.LOG", "log3.log", "Log3.Log": a weekday's day log, digit 0 (Sunday) to 6.
bool isDayLogName(const std::string& name) {
  if (name.size() != 8 || name[3] < '0' || name[3] > '6') return false;
  std::string upper = name;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return upper.starts_with("LOG") && upper.ends_with(".LOG");
}

}  // namespace

std::string defaultLogsFolder() { return platform::withTrailingSeparator(platform::morvantileFolder("Logs")); }

std::optional<std::string> logsFolderOf(const wxString& text) {
  if (text.empty()) return std::nullopt;
  return platform::withTrailingSeparator(fs::path(text.utf8_string()));
}

LogsFolderState prepareLogsFolder(const std::string& folder) {
  const fs::path path(folder);
  if (!path.is_absolute()) return LogsFolderState::Unusable;
  std::error_code error;
  if (fs::create_directory(path, error)) return LogsFolderState::Created;
  return fs::is_directory(path, error) ? LogsFolderState::Existing : LogsFolderState::Unusable;
}

void removeDayLogs(const std::string& folder) {
  std::error_code error;
  std::vector<fs::path> dayLogs;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (isDayLogName(entry.path().filename().string()) && entry.symlink_status(error).type() == fs::file_type::regular) {
      dayLogs.push_back(entry.path());
    }
  }
  for (const fs::path& dayLog : dayLogs) fs::remove(dayLog, error);
}
