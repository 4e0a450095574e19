#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// The folder the controller's day logs (LOG0.LOG .. LOG6.LOG) are fetched into, as the log
// screens choose and clear it. Folder texts keep a trailing separator.

/// $MORVANTILE_ROOT/Logs/, created (with the root) when missing: where the log mail looks
/// when no logs folder was chosen in this run.
std::string defaultLogsFolder();

/// The same folder as a text only, as the folder prompts offer it: nothing is created until
/// the technician accepts it (prepareLogsFolder).
std::string rootLogsFolder();

/// The folder the log screens work in: the logs folder chosen in this run, else the
/// default one (not created here).
std::string logsFolderInUse();

/// The folder a prompt's field names by its bytes (platform::pathOfFieldText), with a trailing
/// separator; nothing for a text that names no folder whatever the current directory is
/// (empty or relative).
std::optional<std::string> logsFolderOf(const wxString& text);

/// A weekday's day log as the log screens ask for it: "LOG0.log" (Sunday) to "LOG6.log".
std::string dayLogName(int day);

/// True when the folder holds a day log of any weekday, in any letter case.
bool holdsDayLogs(const std::string& folder);

/// Readies a chosen folder to take the day logs: makes it, with every missing parent, when it
/// is not there yet. False when it cannot take them: not an absolute path, not a folder, or
/// it cannot be made (a file stands in its path, or a parent is closed).
bool prepareLogsFolder(const std::string& folder);

/// The weekday (0 Sunday .. 6 Saturday) of a day log's file name in any letter case
/// ("log3.LOG" -> 3); nothing for any other name.
std::optional<int> weekdayOfDayLog(const std::string& name);

/// The day logs a download replaces: LOG0.LOG to LOG6.LOG, in any letter case, of the folder
/// itself, regular files only (never anything in a subfolder, a link, nor any other ".log"
/// file). Empty for a folder that cannot be read.
std::vector<std::filesystem::path> replaceableDayLogs(const std::string& folder);

/// Removes those of the folder's replaceable day logs whose weekday `unwanted` names (with the
/// log's path); a file that cannot be removed stays.
void removeDayLogs(const std::string& folder, const std::function<bool(int, const std::filesystem::path&)>& unwanted);
