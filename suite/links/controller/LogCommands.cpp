#include "suite/links/controller/LogCommands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/CLocaleFormat.h"
#include "suite/links/controller/CommandReplies.h"
#include "suite/links/controller/TransferProgress.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"

namespace {

constexpr std::uint8_t kSizeReply = 80;
constexpr std::uint8_t kSizeRequest = 116;
// A day log on its way in: never a day log's name, so no screen takes it for a day.
constexpr char kPartialSuffix[] = ".part";

struct DayLog {
  std::string name;  // the spelling the controller answered to
  std::uint32_t size = 0;
};

std::string dayLogName(int day, bool lowerCase) { return platform::formatC(lowerCase ? "log%d.log" : "LOG%d.LOG", day); }

// The size the controller gives for a file, 0 when it has none of that name; nothing when
// the request failed.
std::optional<std::uint32_t> askFileSize(UtilsSocket& link, const std::string& name) {
  if (!link.SendCommandExpect(kSizeRequest, name, kSizeReply)) return std::nullopt;
  const int size = link.lastReply().number(1);
  return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

// The day log under the name the controller knows it by, upper case first; size 0 when it
// knows neither; nothing when a request failed.
std::optional<DayLog> findDayLog(UtilsSocket& link, int day) {
  for (const bool lowerCase : {false, true}) {
    DayLog log{dayLogName(day, lowerCase)};
    const std::optional<std::uint32_t> size = askFileSize(link, log.name);
    if (!size) return std::nullopt;
    log.size = *size;
    if (log.size > 0) return log;
  }
  return DayLog{};
}

// The controller answers in order, so its answer to one more size request comes after every
// byte it sent for the file: by then a block it sent twice, or longer than asked, has shown
// itself as unasked data. Such data can also hide the answer, so it is judged first.
bool vouchForDayLog(UtilsSocket& link, const DayLog& log) {
  const bool answered = askFileSize(link, log.name).has_value();
  return link.NoUnaskedData() && answered;
}

// Writes the day log block by block; a block that does not come, unasked data, or a write
// that fails ends the fetch.
bool writeDayLog(UtilsSocket& link, const DayLog& log, const std::filesystem::path& file, TransferProgress& progress) {
  progress.SetRange(gaugeNumber(log.size));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  link.WatchForUnaskedData();
  for (std::uint32_t offset = 0; offset < log.size; offset += UtilsSocket::kBlockBytes) {
    if (offset % kGaugeStepBytes == 0) progress.SetValue(gaugeNumber(offset));
    const std::size_t expected = std::min<std::uint32_t>(log.size - offset, UtilsSocket::kBlockBytes);
    const std::optional<std::string> block = link.RequestChunk(offset, expected);
    if (!link.NoUnaskedData() || !block || !out.write(block->data(), static_cast<std::streamsize>(block->size()))) {
      return false;
    }
  }
  out.close();
  return !out.fail();
}

// A file with a day's name is that whole day: the blocks go to a file of another name, which
// takes the day's name only once the controller has vouched for the last of them, and goes
// however the fetch fails. The day's log of before goes only then, in whatever letter case
// it was written.
bool fetchDayLog(UtilsSocket& link, const DayLog& log, int day, const std::string& folder,
                 TransferProgress& progress) {
  const std::filesystem::path dayLog = std::filesystem::path(folder) / log.name;
  const std::filesystem::path partial = std::filesystem::path(folder) / (log.name + kPartialSuffix);
  std::error_code error;
  if (writeDayLog(link, log, partial, progress) && vouchForDayLog(link, log)) {
    std::filesystem::rename(partial, dayLog, error);
    if (!error) {
      removeDayLogs(folder, [&](int weekday, const std::filesystem::path& path) {
        return weekday == day && path.filename() != dayLog.filename();
      });
      return true;
    }
  }
  std::filesystem::remove(partial, error);
  return false;
}

// The weekdays whose day log a download wrote, Sunday first.
using FetchedDays = std::array<bool, 7>;

// The chosen weekdays in order; false as soon as one cannot be fetched whole.
bool fetchChosenDayLogs(MachineState& machine, TransferProgress& progress, FetchedDays& fetched) {
  for (int day = 0; day < static_cast<int>(fetched.size()); ++day) {
    if (machine.LogDaySelection[day] != 1) continue;
    progress.SetValue(0);
    if (!controllerLink) return false;
    const std::optional<DayLog> log = findDayLog(*controllerLink, day);
    if (!log) return false;
    if (log->size > 0 && !fetchDayLog(*controllerLink, *log, day, machine.logsFolder, progress)) return false;
    fetched[day] = log->size > 0;
  }
  return true;
}

}  // namespace

bool LogCommands::readErrorHistory() {
  const std::optional<FieldRecord> count = replyTo(49);
  if (!isOk(count)) return false;
  MachineState& machine = stateOf(*this);
  machine.errorCount =
      static_cast<std::uint8_t>(std::min<std::size_t>(lowByte(*count, 2), MachineState::kMostErrorEntries));
  for (std::size_t i = 0; i < machine.errorCount; ++i) {
    const std::string index(1, static_cast<char>('0' + i));
    const std::optional<FieldRecord> entry = replyTo(50, {index});
    if (!isOk(entry)) return false;
    machine.errorHistory[i] = {entry->text(2), entry->text(3), entry->text(4),
                               entry->text(5), entry->text(6), entry->text(7)};
  }
  return true;
}

bool LogCommands::readAvailableLogDays() {
  const std::optional<FieldRecord> reply = replyTo(84);
  if (!isOk(reply)) return false;
  stateOf(*this).AvailableLogDays = FieldRecord::Of(reply->field(2), ',');
  return true;
}

void LogCommands::selectAvailableLogDays() {
  MachineState& machine = stateOf(*this);
  if (!machine.AvailableLogDays) return;
  for (std::size_t i = 0; i < machine.AvailableLogDays->count(); ++i) {
    const std::optional<int> day = weekdayOfListedLog(machine.AvailableLogDays->field(i));
    if (day) machine.LogDaySelection[*day] = 1;
  }
}

// Every day log of before that no new one replaced goes only once the download is whole and
// brought one: a download cut short leaves the days it had not reached as they were, and one
// that brought nothing leaves the folder as it was.
bool LogCommands::downloadDeviceLogs(TransferProgress& progress) {
  MachineState& machine = stateOf(*this);
  if (dayLogOffer(machine.AvailableLogDays) == DayLogOffer::NoDayLogs) {
    progress.SetRange(1);
    progress.SetValue(1);
    return true;
  }
  FetchedDays fetched{};
  if (!fetchChosenDayLogs(machine, progress, fetched)) return false;
  if (std::find(fetched.begin(), fetched.end(), true) != fetched.end()) {
    removeDayLogs(machine.logsFolder, [&](int weekday, const std::filesystem::path&) { return !fetched[weekday]; });
  }
  return true;
}

DayLogOffer dayLogOffer(const std::optional<FieldRecord>& list) {
  if (!list) return DayLogOffer::Unreadable;
  if (list->count() == 1 && list->field(0).empty()) return DayLogOffer::NoDayLogs;
  for (std::size_t i = 0; i < list->count(); ++i) {
    if (weekdayOfListedLog(list->field(i))) return DayLogOffer::Days;
  }
  return DayLogOffer::Unreadable;
}

std::optional<int> weekdayOfListedLog(std::string_view field) {
  const std::size_t digitAt = field.size() == 1 ? 0 : 3;
  if (field.size() <= digitAt || field[digitAt] < '0' || field[digitAt] > '6') return std::nullopt;
  return field[digitAt] - '0';
}
