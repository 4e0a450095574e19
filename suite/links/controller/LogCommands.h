#pragma once

#include <optional>
#include <string_view>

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
  /// gauge; a day log the controller does not keep is skipped. Each file ends with one more
  /// size request, and bytes that came outside any frame or asked-for block before its answer
  /// fail the download ("9995"), so no file with a block sent twice passes for whole. A day log
  /// takes its name only once it is whole, and only then does the folder's log of that weekday
  /// go (in any letter case): the day whose fetch fails leaves no file behind, the days fetched
  /// before it stay, and the days after it keep their logs of before. Once the download is
  /// whole, the folder's day logs of the weekdays it did not write go too, so the folder holds
  /// this download's days alone (the technician agreed to lose them: PrepareChosenLogsFolder).
  bool downloadDeviceLogs(TransferProgress& progress);
};

/// The weekday (0 Sunday .. 6 Saturday) a field of the controller's day-log list names: a
/// day log's name with the digit in fourth place ("LOG3.LOG"), or the bare digit.
std::optional<int> weekdayOfListedLog(std::string_view field);
