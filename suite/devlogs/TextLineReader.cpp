/*
 * Returns one trace line per call from the read-ahead file, keeping its offset so that each call
 * resumes where the last one stopped.
 */
#include "suite/devlogs/TextLineReader.h"

#include <algorithm>
#include <cstring>

TextLineReader::TextLineReader(const std::string& path) : file_(path) {}

bool TextLineReader::next(std::string& line) {
  line.clear();
  cut_ = false;
  bool readAny = false;
  while (line.size() < kLongestLine) {
    const std::string_view ahead = file_.from(position_, 1);
    if (ahead.empty()) break;
    readAny = true;
    const std::size_t available = std::min(ahead.size(), kLongestLine - line.size());
    // The newline is sought only within the room left, so a longer line stops at 1023 characters
    // and its rest starts the next call.
    const auto* newline = static_cast<const char*>(std::memchr(ahead.data(), '\n', available));
    if (newline) {
      line.append(ahead.data(), newline);
      position_ += static_cast<std::size_t>(newline - ahead.data()) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(ahead.data(), available);
    position_ += available;
  }
  cut_ = line.size() == kLongestLine;
  return readAny;
}
