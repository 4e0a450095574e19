#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A mail message laid out once, before the transfer, as short rows of text; the message is
/// the rows one after the other (a row is a piece of it, not a line). The rows belong to one
/// send, and there are as many as the texts need.
class MailRows {
 public:
  static constexpr std::size_t kRowBytes = 75;

  /// Appends the text, in as many rows as it needs.
  void Add(std::string_view text);

  std::size_t RowCount() const { return rows_.size(); }
  const std::string& Row(std::size_t index) const { return rows_[index]; }
  /// The message's length in bytes: what the transfer announces as its upload size.
  std::uint64_t Length() const { return length_; }
  /// The whole message.
  std::string Text() const;

 private:
  std::vector<std::string> rows_;
  std::uint64_t length_ = 0;
};

/// Where the transfer has got to in the rows.
struct MailRowReader {
  const MailRows* rows = nullptr;
  std::size_t nextRow = 0;
  std::size_t offsetInRow = 0;  // bytes of the next row already handed out
};

/// libcurl's read callback (`userData` is a MailRowReader): fills the buffer with the next
/// bytes of the message, never more than size x count; 0 at the end.
std::size_t ReadMailLine(char* buffer, std::size_t size, std::size_t count, void* userData);
