/*
 * Writes the program's day log and deletes old logs from its folder. EscribirLog builds each line
 * from the clock, the version and the escaped text, and appends it to the file named for today.
 * LimpiarLogs walks the log folder once, keeps only ordinary .log files, and deletes day logs and
 * order-server logs whose names sort before the names they would have seven days back. The dates
 * in the names have fixed-width digits, so a name that sorts earlier belongs to an earlier day.
 */
#include "monitor/foundation/DayLog.h"

#include <cstdio>
#include <system_error>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Utf8Text.h"
#include "platform/CLocaleFormat.h"

namespace fs = std::filesystem;

namespace modQZ {

namespace {

bool endsWithIgnoringCase(const std::string& name, std::string_view suffix) {
  // Only the tail is upper-cased and compared, so the suffix must be given in capitals. A name
  // shorter than the suffix fails the size test first, so substr never starts past the end.
  return name.size() >= suffix.size() && monitor::asciiUpper(name.substr(name.size() - suffix.size())) == suffix;
}

// Whether cleanup deletes the file: a day log or an order-server log named before its
// limit. The prefix and suffix tests ignore letter case; the comparison with the limits is
// by character code, case included.
bool isOldLog(const std::string& name, const std::string& dayLogLimit, const std::string& fastLogLimit) {
  const std::string upper = monitor::asciiUpper(name);
  const bool dayLog = upper.starts_with(monitor::asciiUpper(monitor::kProgramName)) && name < dayLogLimit;
  // An order-server log is named "<date>_Fast.log", so it compares with the limit built the same
  // way.
  const bool fastLog = endsWithIgnoringCase(name, "_FAST.LOG") && name < fastLogLimit;
  return dayLog || fastLog;
}

// Ordinary files only: no links, folders or hidden files.
bool isListedLog(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  return entry.is_regular_file() && !entry.is_symlink() && !name.starts_with(".") && endsWithIgnoringCase(name, ".LOG");
}

void deleteOldLogs(const fs::path& folder) {
  // The file of the limit day itself equals its limit name and is not below it, so that day is
  // kept along with every later day.
  const monitor::DateTime limit = monitor::addDays(monitor::now(), -7);
  const std::string dayLogLimit = std::string(monitor::kProgramName) + monitor::formatCompactDate(limit) + ".log";
  const std::string fastLogLimit = monitor::formatCompactDate(limit) + "_Fast.log";
  // Both the iterator and remove throw filesystem_error on failure. LimpiarLogs catches it, so the
  // files already removed stay removed.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (isListedLog(entry) && isOldLog(entry.path().filename().string(), dayLogLimit, fastLogLimit)) {
      fs::remove(entry.path());
    }
  }
}

}  // namespace

fs::path carpetaLog() { return monitor::programFolder() / "Debug"; }

std::string escapeLogText(std::string_view text) {
  std::string escaped;
  // Escapes only lengthen the text, so its own size is the least the result needs.
  escaped.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // The backslash is doubled, so an escape written here cannot be mistaken for a backslash in
    // the caller's text followed by a letter.
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      // For example, a tab becomes "\x09". Bytes from 0x80 up, which are parts of UTF-8
      // characters, are copied unchanged.
      escaped += platform::formatC("\\x%02X", byte);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool EscribirLog(std::string_view text) {
  const monitor::DateTime moment = monitor::now();
  const fs::path folder = carpetaLog();
  std::error_code error;
  // The error is ignored: if the folder exists, or cannot be made, that shows up as a failed fopen
  // below.
  fs::create_directory(folder, error);
  const fs::path file = folder / (std::string(monitor::kProgramName) + monitor::formatCompactDate(moment) + ".log");
  std::string line = std::string("v").append(monitor::versionText());
  line.append(" - ").append(monitor::formatTimeOfDay(moment)).append(" - ").append(escapeLogText(text)).append("\r\n");
  // Binary append mode writes the CR LF as given. The file is opened and closed for each line.
  FILE* out = std::fopen(file.c_str(), "ab");
  if (!out) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  // fclose flushes the buffer, so the line is written only when both the byte count and fclose
  // succeed.
  return std::fclose(out) == 0 && written;
}

void LimpiarLogs() {
  const fs::path folder = carpetaLog();
  std::error_code missing;
  // A missing folder leaves nothing to delete. The error_code form keeps is_directory from
  // throwing.
  if (!fs::is_directory(folder, missing)) return;
  try {
    deleteOldLogs(folder);
  } catch (const fs::filesystem_error& failure) {
    Mensaje("Error al eliminar los LOGS ",
            "Error " + std::to_string(failure.code().value()) + " - " + failure.code().message(), 0);
  }
}

}  // namespace modQZ
