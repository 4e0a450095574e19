#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hand-made traces for the analyser tests, in the forms the controller writes them.

using Bytes = std::vector<std::uint8_t>;

/// One record of a binary trace: 11-byte header (kind, status, seconds, ticks, length), data.
std::string binaryRecord(char kind, std::uint8_t status, std::int32_t seconds, std::int32_t ticks, const Bytes& data);

/// One record of a ccTalk binary trace: the 12-byte header ends with the ccTalk header byte.
std::string ccTalkRecord(char kind, std::uint8_t status, std::int32_t seconds, std::int32_t ticks,
                         std::uint8_t header, const Bytes& data);

/// The bytes as "0x" tokens separated by blanks: "0xFF 0x07".
std::string hexTokens(const Bytes& bytes);

/// One day-log record: 16-bit length, device byte, text.
std::string dayLogRecord(std::uint8_t device, std::string_view text);

/// A ccTalk message: header byte and data.
struct CcTalkMessage {
  std::uint8_t header = 0;
  Bytes data;
};

/// A ccTalk trace built exchange by exchange and written in either form; each exchange is
/// stamped 100 ms after the one before, its reply 10 ms after its command.
class CcTalkTrace {
 public:
  /// Adds a command and its reply; `status` 6 means the reply arrived.
  CcTalkTrace& exchange(const CcTalkMessage& command, const CcTalkMessage& reply, std::uint8_t status = 6);
  /// The same with the reply's tick count given.
  CcTalkTrace& exchangeAt(std::int32_t replyTicks, const CcTalkMessage& command, const CcTalkMessage& reply);

  /// Binary form: 12-byte ccTalk records.
  std::string binary() const;
  /// Text form: a `title` line, the command line, the reply line with "#<status>", per exchange.
  std::string text(std::string_view title) const;

 private:
  struct Exchange {
    CcTalkMessage command;
    CcTalkMessage reply;
    std::uint8_t status;
    std::int32_t commandTicks;
    std::int32_t replyTicks;
  };
  std::vector<Exchange> exchanges_;
  std::int32_t nextTicks_ = 1000;
};

/// An SSP trace built exchange by exchange and written in either form; each exchange is
/// stamped 100 ms after the one before, its reply 30 ms after its command.
class SspTrace {
 public:
  /// Adds a command (code first) and its reply (reply code first); `status` 3 means the reply
  /// arrived.
  SspTrace& exchange(const Bytes& command, const Bytes& reply, std::uint8_t status = 3);

  /// Binary form: 11-byte records.
  std::string binary() const;
  /// Text form: per exchange a line that is not read, the command line and the reply line
  /// with "Status=<status>"; `lineEnd` ends every line.
  std::string text(std::string_view lineEnd = "\n") const;

 private:
  struct Exchange {
    Bytes command;
    Bytes reply;
    std::uint8_t status;
    std::int32_t ticks;
  };
  std::vector<Exchange> exchanges_;
};

/// A text line stamped with the time of day and tick count: "08:00:00-1000 <rest>", ended by
/// `lineEnd`.
std::string stampedLine(std::int32_t seconds, std::int32_t ticks, std::string_view rest, std::string_view lineEnd = "\n");
