#include "suite/devlogs/TextLineReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// A pipe would block the open, and a device such as /dev/zero would never end.
std::FILE* openRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? std::fopen(path.c_str(), "rb") : nullptr;
}

}  // namespace

TextLineReader::TextLineReader(const std::string& path) : file_(openRegularFile(path)), buffer_(1 << 16) {}

bool TextLineReader::fill() {
  if (!file_) return false;
  position_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  return end_ > 0;
}

bool TextLineReader::next(std::string& line) {
  line.clear();
  cut_ = false;
  bool readAny = false;
  while (line.size() < kLongestLine) {
    if (position_ == end_ && !fill()) break;
    readAny = true;
    const char* start = buffer_.data() + position_;
    const std::size_t available = std::min(end_ - position_, kLongestLine - line.size());
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    if (newline) {
      line.append(start, newline);
      position_ += static_cast<std::size_t>(newline - start) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(start, available);
    position_ += available;
  }
  cut_ = line.size() == kLongestLine;
  return readAny;
}
