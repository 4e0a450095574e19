#include "suite/devlogs/DayLog.h"

#include <array>
#include <cstdio>
#include <map>
#include <system_error>

#include "platform/Folders.h"
#include "suite/devlogs/EarlierDeviceFiles.h"
#include "suite/devlogs/OwnedFile.h"
#include "suite/devlogs/WholeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kSuffixLength = 5;
constexpr std::uint16_t kLongestRecord = 255;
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

}  // namespace

std::string DeviceFileName(std::uint8_t device, std::string_view suffix) {
  const std::size_t kind = device >> 4;
  if (kind >= kKindWords.size()) return {};
  std::string name(kKindWords[kind]);
  if (kind != static_cast<std::size_t>(DayLogKind::dolm)) name += std::to_string(device & 0x0F);
  name += suffix;
  return name.substr(0, kLongestFileName);
}

DayLogSplit SplitDayLog(std::string_view data, std::string_view suffix, const fs::path& folder) {
  DayLogSplit result;
  DeviceFiles files(folder, suffix, result);
  std::size_t position = 0;
  while (position + 2 < data.size()) {
    const std::size_t start = position;
    const std::uint16_t length = static_cast<std::uint16_t>(byteAt(data, start) | byteAt(data, start + 1) << 8);
    position = start + 2;
    if (length == 0) continue;
    const std::uint8_t device = byteAt(data, start + 2);
    if (length > kLongestRecord) {
      // Out of step: the byte before the next zero byte is taken as the low byte of a length.
      const std::size_t zero = data.find('\0', start + 2);
      if (zero == std::string_view::npos) break;
      position = zero - 1;
      continue;
    }
    if ((device >> 4) >= kKindWords.size()) break;  // kinds 10 to 15 end the log
    if (DeviceFile* file = files.fileOf(device)) files.write(*file, data.substr(start + 3, length - 1u));
    position = start + 2 + length;
  }
  files.closeAll();
  return result;
}

DayLogSplit LoadDayLog(const std::string& path, const std::string& logsFolder) {
  DayLogSplit result;
  const fs::path given(path);
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  const auto found = platform::findIgnoringCase(folder, given.filename().string());
  std::string data;
  if (!ReadWholeFile(found.value_or(given), data)) {
    result.error = "Cannot read " + path;
    return result;
  }
  if (data.empty()) return result;
  if (!logsFolder.empty()) {
    std::error_code ignored;  // the split then writes into the current directory, as before
    fs::current_path(logsFolder, ignored);
  }
  const std::string name = given.filename().string();
  const std::string suffix = name.substr(name.size() > kSuffixLength ? name.size() - kSuffixLength : 0);
  // The weekday's devices are this log's alone, whatever machine an earlier split was of.
  const std::string removal = RemoveEarlierDeviceFiles(".", suffix);
  DayLogSplit split = SplitDayLog(data, suffix, ".");
  if (split.error.empty()) split.error = removal;
  return split;
}
