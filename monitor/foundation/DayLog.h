#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The day log: one text file a day, Debug/Tessivane<yyyymmdd>.log in the program's folder,
// one line per event: "v<version> - hh:mm:ss - <text>" ending in CR LF.
namespace modQZ {

/// The log folder, Debug in the program's folder.
std::filesystem::path carpetaLog();

/// Appends one line to today's log, creating the log folder when missing. Control characters
/// and '\' of the text are escaped, so no caller's text can start a line of its own. False
/// when the line could not be written.
bool EscribirLog(std::string_view text);

/// Deletes the day logs and the order server's logs older than seven days. A failure is
/// shown with Mensaje; the files already deleted stay deleted.
void LimpiarLogs();

/// The text as EscribirLog writes it: CR, LF and '\' become "\r", "\n" and "\\", other
/// control characters "\xHH".
std::string escapeLogText(std::string_view text);

}  // namespace modQZ
