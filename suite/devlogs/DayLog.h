#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The controller's weekday log ("LOG0.LOG" to "LOG6.LOG", 0 being Sunday) interleaves the
// traffic of every device it drives and its own log lines as records: a 16-bit little-endian
// length L, a device byte (kind in the high four bits, unit in the low four), then L - 1 bytes
// of the device's trace, copied unchanged into the device's own file.

/// The device kinds of a day log's records; kinds 10 to 15 end the log.
enum class DayLogKind : std::uint8_t { dolm, ESSP, Hopper, Payout, NF, Bulk, ZLT, SCR, ICS, UBA };

/// What a split wrote.
struct DayLogSplit {
  std::vector<std::string> files;  // per-device files, in the order their first record came
  std::string error;               // the first file that could not be read or written; empty when none
  bool emptyLog = false;           // the day log holds nothing to split
  bool unreadableLog = false;      // the day log could not be opened, or read to its end
};

/// The per-device file of a device byte: the kind's word, the unit (not for the controller's
/// own log) and the suffix, e.g. "Hopper03.log" or "dolm3.log"; empty for kinds 10 to 15.
std::string DeviceFileName(std::uint8_t device, std::string_view suffix);

/// Writes each device's records of the day log at `dayLog` into its file in `folder`, made
/// anew by the first record of its device byte; files of devices without records stay as they
/// were. Several devices that name one file (units of the controller's log) share one stream.
/// A record of kind 10 to 15 ends the split; a length above 255 resynchronises at the next
/// zero byte; the split never reads past the data, and a record cut short writes what is
/// there. The day log is read as the split goes, in the same memory whatever its size.
DayLogSplit SplitDayLog(const std::filesystem::path& dayLog, std::string_view suffix,
                        const std::filesystem::path& folder);

/// Opens the day log at `path` (a name in another letter case is found too), makes the logs
/// folder the current directory (unless it is empty or cannot be entered), removes the
/// per-device files an earlier split of that weekday left there and splits the log there, with
/// the last five characters of the log's name as suffix ("LOG3.log" -> "3.log"). A day log
/// that is missing or cannot be opened changes nothing; an empty one only removes the earlier
/// split's files of its weekday from the logs folder, without entering it.
DayLogSplit LoadDayLog(const std::string& path, const std::string& logsFolder);
