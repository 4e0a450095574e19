#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

// The folder the controller's day logs (LOG0.LOG .. LOG6.LOG) are fetched into, as the log
// screens choose and clear it. Folder texts keep a trailing separator.

/// What the logs prompt offers: $MORVANTILE_ROOT/Logs/, created (with the root) when missing.
std::string defaultLogsFolder();

/// The same folder as a text only: nothing is created.
std::string rootLogsFolder();

/// The folder the log screens work in: the logs folder chosen in this run, else the
/// default one (not created here).
std::string logsFolderInUse();

/// The folder a prompt's text names, with a trailing separator; nothing for a text that
/// names no folder whatever the current directory is (empty or relative).
std::optional<std::string> logsFolderOf(const wxString& text);

/// A weekday's day log as the log screens ask for it: "LOG0.log" (Sunday) to "LOG6.log".
std::string dayLogName(int day);

/// True when the folder holds a day log of any weekday, in any letter case.
bool holdsDayLogs(const std::string& folder);

/// What became of a chosen logs folder: made just now (it holds no day logs), there already
/// (its day logs must go first), or unusable (not an absolute path, not a folder, or it
/// cannot be made: its parent is missing or closed).
enum class LogsFolderState { Created, Existing, Unusable };

/// Makes the folder, one level only, when it is not there yet.
LogsFolderState prepareLogsFolder(const std::string& folder);

/// Removes the day logs LOG0.LOG to LOG6.LOG, in any letter case, from the folder itself:
/// regular files only, never anything in a subfolder nor any other ".log" file. A file that
/// cannot be removed stays.
void removeDayLogs(const std::string& folder);
