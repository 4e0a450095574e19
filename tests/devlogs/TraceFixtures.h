#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Hand-made traces for the analyser tests, in the forms the controller writes them.

using Bytes = std::vector<std::uint8_t>;

/// The parts' bytes one after another.
Bytes join(std::initializer_list<Bytes> parts);

/// A 16-bit number, least significant byte first.
Bytes littleEndian16(std::uint16_t value);

/// A 32-bit number, least significant byte first.
Bytes littleEndian32(std::int32_t value);

/// A denomination as SSP data carry it: the value in cents as a 32-bit number, least
/// significant byte first, then the currency's letters.
Bytes sspDenomination(std::int32_t cents, std::string_view currency = "EUR");

/// An OK SSP reply (0xF0) carrying the poll events one after another.
Bytes pollReply(std::initializer_list<Bytes> events);

/// An OK SSP reply carrying a text.
Bytes textReply(std::string_view text);

/// An OK SSP reply to a levels request: a count of entries, then per entry a 16-bit level and
/// the denomination, in euro.
Bytes levelsReply(std::initializer_list<std::pair<std::uint16_t, std::int32_t>> levelsAndCents);

/// An OK SSP reply of as many level entries as a record holds (28), each of the largest 16-bit
/// level and of its own value near the largest 32-bit one: levels, or coins sent to the cash
/// box, at their limits.
Bytes fullestLevelsReply();

/// The report's text of the largest sum an analyser keeps, 2^63 - 1 cents.
inline constexpr std::string_view kLargestAmountText = "92233720368547760.00";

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

/// A trace of commands and replies in plain records, built exchange by exchange and written
/// in either form; each exchange is stamped 100 ms after the one before, its reply 30 ms after
/// its command, unless its reply's tick count is given.
class PairTrace {
 public:
  /// `title`: the line before each exchange in the text form; `statusMark`: what stands before
  /// the status digit in a reply line; `goodStatus`: the status of a reply that arrived.
  PairTrace(std::string title, std::string statusMark, std::uint8_t goodStatus);

  /// Adds a command and the reply that arrived for it.
  PairTrace& exchange(const Bytes& command, const Bytes& reply);
  /// Adds a command and its reply with the controller's `status` of the exchange.
  PairTrace& exchange(const Bytes& command, const Bytes& reply, std::uint8_t status);
  /// Adds a command and the reply that arrived for it at `replyTicks`.
  PairTrace& exchangeAt(std::int32_t replyTicks, const Bytes& command, const Bytes& reply);

  /// Binary form: 11-byte records.
  std::string binary() const;
  /// Text form: per exchange the title line, the command line and the reply line with the
  /// status mark and the status; `lineEnd` ends every line.
  std::string text(std::string_view lineEnd = "\n") const;

 private:
  struct Exchange {
    Bytes command;
    Bytes reply;
    std::uint8_t status;
    std::int32_t commandTicks;
    std::int32_t replyTicks;
  };
  std::string title_;
  std::string statusMark_;
  std::uint8_t goodStatus_;
  std::vector<Exchange> exchanges_;
  std::int32_t nextTicks_ = 1000;
};

/// An SSP trace: command code and reply code first, good status 3, "Status=" before the
/// status in its text form.
class SspTrace : public PairTrace {
 public:
  SspTrace() : PairTrace("NV11 poll", "Status=", 3) {}
};

/// An EBDS trace of the SCR recycler: groups that begin with "SCR:", good status 5.
class ScrTrace : public PairTrace {
 public:
  ScrTrace() : PairTrace("SCR:", "=", 5) {}
};

/// An ID003 trace of the UBA acceptor: groups that begin with "UBA:", good status 6.
class UbaTrace : public PairTrace {
 public:
  UbaTrace() : PairTrace("UBA:", "=", 6) {}
};

/// A text line stamped with the time of day and tick count: "08:00:00-1000 <rest>", ended by
/// `lineEnd`.
std::string stampedLine(std::int32_t seconds, std::int32_t ticks, std::string_view rest, std::string_view lineEnd = "\n");
