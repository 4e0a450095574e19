// The file transfers of MachineState: day logs from the controller, firmware to it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "platform/CLocaleFormat.h"
#include "suite/links/controller/TransferProgress.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"

namespace {

constexpr std::uint8_t kFirmwareCommand = 55;
constexpr std::uint8_t kSizeReply = 80;
constexpr std::uint8_t kSizeRequest = 116;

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

// Writes the day log block by block; a block that does not come or a write that fails ends
// the fetch (what was written stays).
bool fetchDayLog(UtilsSocket& link, const DayLog& log, const std::string& folder, TransferProgress& progress) {
  progress.SetRange(gaugeNumber(log.size));
  std::ofstream file(std::filesystem::path(folder) / log.name, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  for (std::uint32_t offset = 0; offset < log.size; offset += UtilsSocket::kBlockBytes) {
    if (offset % kGaugeStepBytes == 0) progress.SetValue(gaugeNumber(offset));
    const std::size_t expected = std::min<std::uint32_t>(log.size - offset, UtilsSocket::kBlockBytes);
    const std::optional<std::string> block = link.RequestChunk(offset, expected);
    if (!block || !file.write(block->data(), static_cast<std::streamsize>(block->size()))) return false;
  }
  file.close();
  return !file.fail();
}

bool reportsNoDayLogs(const std::optional<FieldRecord>& days) {
  return days && days->count() == 1 && days->field(0).empty();
}

}  // namespace

bool MachineState::downloadDeviceLogs(TransferProgress& progress) {
  if (reportsNoDayLogs(AvailableLogDays)) {
    progress.SetRange(1);
    progress.SetValue(1);
    return true;
  }
  for (int day = 0; day < static_cast<int>(LogDaySelection.size()); ++day) {
    if (LogDaySelection[day] != 1) continue;
    progress.SetValue(0);
    if (!controllerLink) return false;
    const std::optional<DayLog> log = findDayLog(*controllerLink, day);
    if (!log) return false;
    if (log->size > 0 && !fetchDayLog(*controllerLink, *log, logsFolder, progress)) return false;
  }
  return true;
}

bool MachineState::uploadFirmware(std::string path, TransferProgress& progress) {
  uploadPath = path;
  if (!controllerLink ||
      !controllerLink->SendCommandFields(kFirmwareCommand, {path}, UtilsSocket::firmwareTransferTimeout())) {
    return false;
  }
  const FieldRecord reply = controllerLink->lastReply();
  if (!replySucceeded(reply)) return false;
  uploadNumber = static_cast<std::uint8_t>(reply.number(2));
  return controllerLink->SendFirmware(path, uploadNumber, progress);
}
