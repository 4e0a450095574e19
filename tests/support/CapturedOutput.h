#pragma once

#include <filesystem>
#include <string>

/// Standard output and error of the test process, caught in a file while it lives: what the
/// program writes to its log.
class CapturedOutput {
 public:
  explicit CapturedOutput(const std::filesystem::path& file);
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  /// Ends the capture and gives what it caught.
  std::string text();

 private:
  void restore();

  std::filesystem::path file_;
  int savedOut_ = -1;
  int savedErr_ = -1;
};
