/*
 * Builds hand-made device traces as byte strings for the analyser tests. Free helpers encode
 * little-endian numbers, SSP payloads and record headers. CcTalkTrace and PairTrace collect
 * exchanges, each stamped with command and reply tick counts from a running counter, and write
 * them out as binary records or as stamped text lines. Every time of day is 08:00:00 plus the
 * whole seconds in the tick count, so both forms of one trace carry the same times.
 */
#include "tests/devlogs/TraceFixtures.h"

#include <limits>

#include "platform/CLocaleFormat.h"

namespace {

// 28800 seconds; a record stamped at 1500 ticks gets 28801, printed 08:00:01.
constexpr std::int32_t kEightOClock = 8 * 3600;

void appendLittleEndian32(std::string& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Bytes go low first, taken from the unsigned copy, so a negative value keeps its
  // two's-complement bits: -2 gives FE FF FF FF.
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(bits >> shift & 0xFF);
}

// Eleven bytes: kind, status, four of seconds, four of ticks, then one length byte. That byte can
// only state data of up to 255 bytes.
std::string recordHeader(char kind, std::uint8_t status, std::int32_t seconds, std::int32_t ticks, std::size_t length) {
  std::string bytes{kind, static_cast<char>(status)};
  appendLittleEndian32(bytes, seconds);
  appendLittleEndian32(bytes, ticks);
  bytes += static_cast<char>(length);
  return bytes;
}

}  // namespace

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Bytes littleEndian16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes littleEndian32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24)};
}

Bytes sspDenomination(std::int32_t cents, std::string_view currency) {
  return join({littleEndian32(cents), Bytes(currency.begin(), currency.end())});
}

Bytes pollReply(std::initializer_list<Bytes> events) { return join({{0xF0}, join(events)}); }

Bytes textReply(std::string_view text) { return join({{0xF0}, Bytes(text.begin(), text.end())}); }

Bytes levelsReply(std::initializer_list<std::pair<std::uint16_t, std::int32_t>> levelsAndCents) {
  // The count byte comes first, then 9 bytes per entry: 2 of level, 4 of cents and 3 of currency
  // letters. Two entries make 2 + 18 = 20 bytes.
  Bytes reply{0xF0, static_cast<std::uint8_t>(levelsAndCents.size())};
  for (const auto& [level, cents] : levelsAndCents) {
    reply = join({reply, littleEndian16(level), sspDenomination(cents)});
  }
  return reply;
}

Bytes fullestLevelsReply() {
  constexpr std::uint8_t kEntries = 28;  // 2 + 28 x 9 bytes of the 255 a record holds
  Bytes reply{0xF0, kEntries};
  // Values count down from the largest 32-bit value, so each of the 28 entries gets a different
  // denomination.
  for (std::int32_t i = 0; i < kEntries; ++i) {
    reply = join({reply, littleEndian16(0xFFFF), sspDenomination(std::numeric_limits<std::int32_t>::max() - i)});
  }
  return reply;
}

std::string binaryRecord(char kind, std::uint8_t status, std::int32_t seconds, std::int32_t ticks, const Bytes& data) {
  return recordHeader(kind, status, seconds, ticks, data.size()) + std::string(data.begin(), data.end());
}

std::string ccTalkRecord(char kind, std::uint8_t status, std::int32_t seconds, std::int32_t ticks,
                         std::uint8_t header, const Bytes& data) {
  // The ccTalk header byte follows the 11-byte header but is left out of the length byte, which
  // counts the data alone.
  return recordHeader(kind, status, seconds, ticks, data.size()) + static_cast<char>(header) +
         std::string(data.begin(), data.end());
}

std::string hexTokens(const Bytes& bytes) {
  std::string text;
  // The first token gets no leading blank: {0x1F, 0x07} gives '0x1F 0x07'.
  for (const std::uint8_t byte : bytes) text += platform::formatC("%s0x%02X", text.empty() ? "" : " ", byte);
  return text;
}

std::string dayLogRecord(std::uint8_t device, std::string_view text) {
  // The length counts the device byte as well as the text and is written low byte first: 'abc'
  // gives 04 00, then the device.
  const std::size_t length = text.size() + 1;
  return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8), static_cast<char>(device)} +
         std::string(text);
}

std::string stampedLine(std::int32_t seconds, std::int32_t ticks, std::string_view rest, std::string_view lineEnd) {
  // 29347 seconds at 250 ticks give '08:09:07-250 ' before the rest.
  return platform::formatC("%02i:%02i:%02i-%i ", seconds / 3600, seconds / 60 % 60, seconds % 60, ticks) +
         std::string(rest) + std::string(lineEnd);
}

CcTalkTrace& CcTalkTrace::exchange(const CcTalkMessage& command, const CcTalkMessage& reply, std::uint8_t status) {
  // The command takes nextTicks_ and its reply comes 10 ticks later. The next exchange starts 100
  // ticks on, so the first three commands stand at 1000, 1100 and 1200.
  exchanges_.push_back({command, reply, status, nextTicks_, nextTicks_ + 10});
  nextTicks_ += 100;
  return *this;
}

CcTalkTrace& CcTalkTrace::exchangeAt(std::int32_t replyTicks, const CcTalkMessage& command,
                                     const CcTalkMessage& reply) {
  // The command is placed 10 ticks before the given reply with the arrived status 6. Later
  // exchanges continue 100 ticks after this reply.
  exchanges_.push_back({command, reply, 6, replyTicks - 10, replyTicks});
  nextTicks_ = replyTicks + 100;
  return *this;
}

std::string CcTalkTrace::binary() const {
  std::string bytes;
  for (const Exchange& e : exchanges_) {
    // Both records take the command's second, even when the reply's ticks fall in the next one.
    const std::int32_t seconds = kEightOClock + e.commandTicks / 1000;
    bytes += ccTalkRecord('C', 0, seconds, e.commandTicks, e.command.header, e.command.data);
    bytes += ccTalkRecord('R', e.status, seconds, e.replyTicks, e.reply.header, e.reply.data);
  }
  return bytes;
}

std::string CcTalkTrace::text(std::string_view title) const {
  std::string lines;
  for (const Exchange& e : exchanges_) {
    const std::int32_t seconds = kEightOClock + e.commandTicks / 1000;
    // In text form the header byte leads the data as one run of hex tokens.
    Bytes command{e.command.header};
    command.insert(command.end(), e.command.data.begin(), e.command.data.end());
    Bytes reply{e.reply.header};
    reply.insert(reply.end(), e.reply.data.begin(), e.reply.data.end());
    lines += std::string(title) + "\n";
    lines += stampedLine(seconds, e.commandTicks, "TX " + hexTokens(command));
    // The status digit is '0' plus the status, so 6 gives 'RX #6 ' before the tokens.
    lines += stampedLine(seconds, e.replyTicks, platform::formatC("RX #%c ", '0' + e.status) + hexTokens(reply));
  }
  return lines;
}

PairTrace::PairTrace(std::string title, std::string statusMark, std::uint8_t goodStatus)
    : title_(std::move(title)), statusMark_(std::move(statusMark)), goodStatus_(goodStatus) {}

PairTrace& PairTrace::exchange(const Bytes& command, const Bytes& reply) {
  return exchange(command, reply, goodStatus_);
}

PairTrace& PairTrace::exchange(const Bytes& command, const Bytes& reply, std::uint8_t status) {
  // As in CcTalkTrace, except the reply comes 30 ticks after its command.
  exchanges_.push_back({command, reply, status, nextTicks_, nextTicks_ + 30});
  nextTicks_ += 100;
  return *this;
}

PairTrace& PairTrace::exchangeAt(std::int32_t replyTicks, const Bytes& command, const Bytes& reply) {
  exchanges_.push_back({command, reply, goodStatus_, replyTicks - 30, replyTicks});
  // 70 ticks after the reply is 100 after the command placed 30 before it, which keeps the usual
  // spacing.
  nextTicks_ = replyTicks + 70;
  return *this;
}

std::string PairTrace::binary() const {
  std::string bytes;
  for (const Exchange& e : exchanges_) {
    bytes += binaryRecord('C', 0, kEightOClock + e.commandTicks / 1000, e.commandTicks, e.command);
    // Unlike the ccTalk form, the reply's second comes from its own ticks. A command at 1980 with
    // its reply at 2010 lands in seconds 28801 and 28802.
    bytes += binaryRecord('R', e.status, kEightOClock + e.replyTicks / 1000, e.replyTicks, e.reply);
  }
  return bytes;
}

std::string PairTrace::text(std::string_view lineEnd) const {
  std::string lines;
  for (const Exchange& e : exchanges_) {
    lines += title_ + std::string(lineEnd);
    lines += stampedLine(kEightOClock + e.commandTicks / 1000, e.commandTicks, "TX " + hexTokens(e.command), lineEnd);
    // An SspTrace reply of status 3 reads 'RX Status=3 0xF0 ...'. ScrTrace and UbaTrace put '='
    // before the digit.
    lines += stampedLine(kEightOClock + e.replyTicks / 1000, e.replyTicks,
                         "RX " + statusMark_ + static_cast<char>('0' + e.status) + " " + hexTokens(e.reply), lineEnd);
  }
  return lines;
}
