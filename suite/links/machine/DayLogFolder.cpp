/*
 * Finds, checks and clears the folder of weekly day logs named "LOG0.log" to "LOG6.log". The
 * folder in use is the one set in `machineState`, or else Logs under the root. A typed folder must
 * be absolute, and `prepareLogsFolder` creates it. `replaceableDayLogs` lists regular files whose
 * names match a day log ignoring case, and `removeDayLogs` deletes those the caller's predicate
 * calls unwanted.
 */
#include "suite/links/machine/DayLogFolder.h"

#include <filesystem>
#include <vector>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "suite/links/machine/MachineState.h"

namespace fs = std::filesystem;

std::string defaultLogsFolder() { return platform::withTrailingSeparator(platform::morvantileFolder("Logs")); }

std::string rootLogsFolder() { return platform::withTrailingSeparator(platform::morvantileRoot() / "Logs"); }

// An empty folder in `machineState` means none was set, so the root Logs folder is used.
std::string logsFolderInUse() { return machineState.logsFolder.empty() ? rootLogsFolder() : machineState.logsFolder; }

std::optional<std::string> logsFolderOf(const wxString& text) {
  const fs::path folder(platform::pathOfFieldText(text));
  // A relative path is refused, so the folder never depends on the working directory.
  if (!folder.is_absolute()) return std::nullopt;
  return platform::withTrailingSeparator(folder);
}

std::string dayLogName(int day) { return platform::formatC("LOG%d.log", day); }

bool holdsDayLogs(const std::string& folder) {
  for (int day = 0; day < 7; ++day) {
    if (platform::findIgnoringCase(folder, dayLogName(day))) return true;
  }
  return false;
}

bool prepareLogsFolder(const std::string& folder) {
  const fs::path path(folder);
  if (!path.is_absolute()) return false;
  std::error_code error;
  // The creation error is ignored; the directory test decides, so a folder that already exists
  // also passes.
  fs::create_directories(path, error);
  return fs::is_directory(path, error);
}

// "LOG3.LOG", "log3.log", "Log3.Log": a weekday's day log, digit 0 (Sunday) to 6.
std::optional<int> weekdayOfDayLog(const std::string& name) {
  // The length and digit are checked first: "LOG7.log" and "LOG12.log" are refused.
  if (name.size() != 8 || name[3] < '0' || name[3] > '6') return std::nullopt;
  std::string upper = name;
  // The uppercasing covers ASCII letters only and does not depend on the locale.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (!upper.starts_with("LOG") || !upper.ends_with(".LOG")) return std::nullopt;
  return name[3] - '0';
}

std::vector<fs::path> replaceableDayLogs(const std::string& folder) {
  std::error_code error;
  std::vector<fs::path> dayLogs;
  // With the error-code overload, an unreadable folder gives no entries instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (weekdayOfDayLog(entry.path().filename().string()) &&
        entry.symlink_status(error).type() == fs::file_type::regular) {
      dayLogs.push_back(entry.path());
    }
  }
  return dayLogs;
}

void removeDayLogs(const std::string& folder, const std::function<bool(int, const fs::path&)>& unwanted) {
  std::error_code error;
  for (const fs::path& dayLog : replaceableDayLogs(folder)) {
    // The weekday always has a value here, because only matching names were listed; a failed
    // removal is ignored.
    if (unwanted(*weekdayOfDayLog(dayLog.filename().string()), dayLog)) fs::remove(dayLog, error);
  }
}
