#include "suite/devlogs/MailRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void MailRows::Add(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += kRowBytes) rows_.emplace_back(text.substr(at, kRowBytes));
  length_ += text.size();
}

std::string MailRows::Text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(length_));
  for (const std::string& row : rows_) text += row;
  return text;
}

// Whole rows go out in order, as many as the buffer takes; a row that does not fit goes out
// in parts over the following calls.
std::size_t ReadMailLine(char* buffer, std::size_t size, std::size_t count, void* userData) {
  auto& reader = *static_cast<MailRowReader*>(userData);
  if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
  const std::size_t room = size * count;
  std::size_t filled = 0;
  while (filled < room && reader.nextRow < reader.rows->RowCount()) {
    const std::string& row = reader.rows->Row(reader.nextRow);
    const std::size_t part = std::min(row.size() - reader.offsetInRow, room - filled);
    std::memcpy(buffer + filled, row.data() + reader.offsetInRow, part);
    filled += part;
    reader.offsetInRow += part;
    if (reader.offsetInRow == row.size()) {
      ++reader.nextRow;
      reader.offsetInRow = 0;
    }
  }
  return filled;
}
