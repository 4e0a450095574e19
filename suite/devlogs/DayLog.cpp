#include "suite/devlogs/DayLog.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>

#include "platform/Folders.h"
#include "suite/devlogs/EarlierDeviceFiles.h"
#include "suite/devlogs/OwnedFile.h"
#include "suite/devlogs/ReadAheadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kSuffixLength = 5;
constexpr std::uint16_t kLongestRecord = 255;
// Each device file's writes gather in a buffer of this size: one write a few hundred records.
// Even a day log of every possible device stays within a few MB.
constexpr std::size_t kDeviceFileBuffer = std::size_t{1} << 16;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 10> kKindWords = {"dolm", "ESSP", "Hopper", "Payout", "NF",
                                                         "Bulk", "ZLT",  "SCR",    "ICS",    "UBA"};

struct DeviceFile {
  std::string name;
  OwnedFile stream;
};

// The open per-device files of one split, by file name, and each device byte's file.
class DeviceFiles {
 public:
  DeviceFiles(const fs::path& folder, std::string_view suffix, DayLogSplit& result)
      : folder_(folder), suffix_(suffix), result_(result) {}

  // The device's file, opened by its first record; null when it cannot be opened, so the
  // next record of the device tries again.
  DeviceFile* fileOf(std::uint8_t device) {
    if (!ofDevice_[device]) ofDevice_[device] = open(DeviceFileName(device, suffix_), device >> 4);
    return ofDevice_[device];
  }

  void write(DeviceFile& file, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream.get()) != bytes.size()) failWith(file.name);
  }

  void closeAll() {
    for (auto& [name, file] : byName_) {
      if (std::fclose(file.stream.release()) != 0) failWith(name);
    }
  }

 private:
  DeviceFile* open(const std::string& name, int kind) {
    if (const auto found = byName_.find(name); found != byName_.end()) return &found->second;
    OwnedFile stream(std::fopen((folder_ / name).c_str(), "wb"));
    if (!stream) {
      failWith(name);
      return nullptr;
    }
    std::setvbuf(stream.get(), nullptr, _IOFBF, kDeviceFileBuffer);
    DeviceFile& file = byName_.emplace(name, DeviceFile{name, std::move(stream)}).first->second;
    if (kind == static_cast<int>(DayLogKind::dolm)) write(file, kUtf8ByteOrderMark);
    result_.files.push_back(name);
    return &file;
  }

  void failWith(const std::string& name) {
    if (result_.error.empty()) result_.error = "Cannot write " + (folder_ / name).string();
  }

  fs::path folder_;
  std::string suffix_;
  DayLogSplit& result_;
  std::map<std::string, DeviceFile> byName_;
  std::array<DeviceFile*, 256> ofDevice_{};
};

std::uint8_t byteAt(std::string_view data, std::size_t index) { return static_cast<std::uint8_t>(data[index]); }

// The offset of the first zero byte from `offset` on. The search keeps the byte before each
// piece it reads in view, since reading resumes there.
std::optional<std::uint64_t> nextZeroByte(ReadAheadFile& data, std::uint64_t offset) {
  for (std::uint64_t before = offset - 1;;) {
    const std::string_view ahead = data.from(before, 2);
    if (ahead.size() < 2) return std::nullopt;
    const std::size_t zero = ahead.find('\0', 1);
    if (zero != std::string_view::npos) return before + zero;
    before += ahead.size() - 1;
  }
}

// The split of the day log's records from its start (see SplitDayLog); a day log that cannot
// be read to its end is reported under the name it was given by.
DayLogSplit splitRecords(ReadAheadFile& data, const std::string& name, std::string_view suffix, const fs::path& folder) {
  DayLogSplit result;
  DeviceFiles files(folder, suffix, result);
  std::uint64_t position = 0;
  while (true) {
    // A record's length bytes, its device byte and its data: all that one step looks at.
    const std::string_view ahead = data.from(position, 2 + kLongestRecord);
    if (ahead.size() < 3) break;
    const std::uint16_t length = static_cast<std::uint16_t>(byteAt(ahead, 0) | byteAt(ahead, 1) << 8);
    if (length == 0) {
      position += 2;
      continue;
    }
    if (length > kLongestRecord) {
      // Out of step: the byte before the next zero byte is taken as the low byte of a length.
      const std::optional<std::uint64_t> zero = nextZeroByte(data, position + 2);
      if (!zero) break;
      position = *zero - 1;
      continue;
    }
    const std::uint8_t device = byteAt(ahead, 2);
    if ((device >> 4) >= kKindWords.size()) break;  // kinds 10 to 15 end the log
    if (DeviceFile* file = files.fileOf(device)) files.write(*file, ahead.substr(3, length - 1u));
    position += 2 + length;
  }
  files.closeAll();
  result.unreadableLog = !data.isOpen() || data.failed();
  if (result.error.empty() && result.unreadableLog) result.error = "Cannot read " + name;
  return result;
}

}  // namespace

std::string DeviceFileName(std::uint8_t device, std::string_view suffix) {
  const std::size_t kind = device >> 4;
  if (kind >= kKindWords.size()) return {};
  std::string name(kKindWords[kind]);
  if (kind != static_cast<std::size_t>(DayLogKind::dolm)) name += std::to_string(device & 0x0F);
  name += suffix;
  return name.substr(0, kLongestFileName);
}

DayLogSplit SplitDayLog(const fs::path& dayLog, std::string_view suffix, const fs::path& folder) {
  ReadAheadFile data(dayLog);
  return splitRecords(data, dayLog.string(), suffix, folder);
}

DayLogSplit LoadDayLog(const std::string& path, const std::string& logsFolder) {
  DayLogSplit result;
  const fs::path given(path);
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  const auto found = platform::findIgnoringCase(folder, given.filename().string());
  ReadAheadFile data(found.value_or(given));
  const bool empty = data.from(0, 1).empty();
  if (empty && (!data.isOpen() || data.failed())) {
    result.error = "Cannot read " + path;
    result.unreadableLog = true;
    return result;
  }
  const std::string name = given.filename().string();
  const std::string suffix = name.substr(name.size() > kSuffixLength ? name.size() - kSuffixLength : 0);
  // The weekday's devices are this log's alone, whatever machine an earlier split was of; an
  // empty log has none, and leaves the current directory as it was.
  if (empty) {
    result.error = RemoveEarlierDeviceFiles(logsFolder.empty() ? fs::path(".") : fs::path(logsFolder), suffix);
    result.emptyLog = true;
    return result;
  }
  if (!logsFolder.empty()) {
    std::error_code ignored;  // the split then writes into the current directory, as before
    fs::current_path(logsFolder, ignored);
  }
  const std::string removal = RemoveEarlierDeviceFiles(".", suffix);
  DayLogSplit split = splitRecords(data, path, suffix, ".");
  if (split.error.empty()) split.error = removal;
  return split;
}
