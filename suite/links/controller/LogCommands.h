#pragma once

#include <optional>
#include <string_view>

#include "suite/links/machine/FieldRecord.h"

class TransferProgress;

// MachineState's commands of the controller's logs: the error history, the day logs it keeps
// and their download. MachineState inherits them (`machineState.readErrorHistory()`); each
// returns false when a send, a wait or a status fails (the link then holds the error).
class LogCommands {
 public:
  /// Reads the error history (49, then 50 for each entry, at most 20).
  bool readErrorHistory();
  /// Asks which day logs the controller keeps (84) into `AvailableLogDays`; false, the kept
  /// list unchanged, when the command fails or its status is not 1.
  bool readAvailableLogDays();
  /// Marks for download every weekday `AvailableLogDays` lists; the other marks stay.
  void selectAvailableLogDays();
  /// Downloads the chosen weekdays' day logs into the logs folder (116, 117), moving the
  /// gauge; a day log the controller does not keep is skipped, and a controller that keeps
  /// none (dayLogOffer) is asked for nothing. Each file ends with one more
  /// size request, and bytes that came outside any frame or asked-for block before its answer
  /// fail the download ("9995"), so no file with a block sent twice passes for whole. A day log
  /// takes its name only once it is whole, and only then does the folder's log of that weekday
  /// go (in any letter case): the day whose fetch fails leaves no file behind, the days fetched
  /// before it stay, and the days after it keep their logs of before. Once the download is
  /// whole and brought a day log, the folder's day logs of the weekdays it did not write go
  /// too, so the folder holds this download's days alone (the technician agreed to lose them:
  /// PrepareChosenLogsFolder); a download that brought none leaves them all.
  bool downloadDeviceLogs(TransferProgress& progress);
};

/// What the controller's list of day logs offers a download.
enum class DayLogOffer {
  Days,        // a field names a weekday
  NoDayLogs,   // a list of one empty field: the controller keeps none
  Unreadable,  // no list was read, or none of its fields names a weekday
};

/// What a list of day logs, as readAvailableLogDays keeps it (AvailableLogDays), offers.
DayLogOffer dayLogOffer(const std::optional<FieldRecord>& list);

/// The weekday (0 Sunday .. 6 Saturday) a field of the controller's day-log list names: a
/// day log's name with the digit in fourth place ("LOG3.LOG"), or the bare digit.
std::optional<int> weekdayOfListedLog(std::string_view field);
