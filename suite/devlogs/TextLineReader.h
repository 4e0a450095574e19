#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "suite/devlogs/ReadAheadFile.h"

/// Reads a text trace line by line as the controller's tools wrote them: a line longer than
/// 1023 characters comes in pieces of 1023, the newline and a CR before it are dropped, and
/// a last line without a newline still counts.
class TextLineReader {
 public:
  static constexpr std::size_t kLongestLine = 1023;

  explicit TextLineReader(const std::string& path);

  /// False when the file could not be opened or is not a regular file.
  bool isOpen() const { return file_.isOpen(); }
  /// The next line into `line`; false at the end of the file.
  bool next(std::string& line);
  /// Whether the line `next` gave last was cut at kLongestLine characters; its rest comes next.
  bool wasCut() const { return cut_; }

 private:
  ReadAheadFile file_;
  std::uint64_t position_ = 0;
  bool cut_ = false;
};
