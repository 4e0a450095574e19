#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

/// The order server's day log, Debug/<yyyymmdd>_Fast.log in the program's folder, kept open
/// for the day so that a line costs one write. The next day's line opens the next day's
/// file; a line finds the file again when it was deleted or moved away meanwhile (the start's
/// clean-up, a technician). Each line is in the file when Write returns.
class FastLog {
 public:
  FastLog() = default;
  ~FastLog();
  FastLog(const FastLog&) = delete;
  FastLog& operator=(const FastLog&) = delete;

  /// Appends "HH:mm:ss-<milliseconds since the system started> <text>", the text's control
  /// characters and '\' escaped. A line that cannot be written is lost; the next one tries
  /// again.
  void Write(std::string_view text);

 private:
  /// Whether the open file is still the one at `file`.
  bool isOpenAt(const std::filesystem::path& file) const;
  void open(const std::filesystem::path& file);
  void close();

  int descriptor_ = -1;
  std::filesystem::path file_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};
