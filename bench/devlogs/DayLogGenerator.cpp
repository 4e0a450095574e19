#include "bench/devlogs/DayLogGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::int32_t kStartOfDay = 8 * 3600;
constexpr std::int32_t kPollPeriodMs = 200;
constexpr std::size_t kRecordText = 254;
constexpr std::uint8_t kGoodCcTalk = 6;
constexpr std::uint8_t kGoodSsp = 3;
constexpr std::uint8_t kSspOk = 0xF0;

constexpr std::uint8_t kControllerLog = 0x00;
constexpr std::uint8_t kHopper0 = 0x20;
constexpr std::uint8_t kNoteFloat3 = 0x43;
constexpr std::uint8_t kNoteFloat4 = 0x44;
constexpr std::uint8_t kBulk1 = 0x51;
constexpr std::uint8_t kBulk2 = 0x52;
constexpr std::uint8_t kZlt0 = 0x60;
constexpr std::uint8_t kZlt1 = 0x61;
constexpr std::uint8_t kScr3 = 0x73;
constexpr std::uint8_t kUba0 = 0x90;

void appendLittleEndian32(std::string& out, std::int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(static_cast<std::uint32_t>(value) >> shift);
}

// A binary trace record: kind, status, seconds, ticks, length, then (ccTalk) header and data.
std::string traceRecord(char kind, std::uint8_t status, std::int32_t ticks, const std::vector<std::uint8_t>& bytes,
                        bool ccTalk) {
  std::string out{kind, static_cast<char>(status)};
  appendLittleEndian32(out, kStartOfDay + ticks / 1000);
  appendLittleEndian32(out, ticks);
  out += static_cast<char>(bytes.size() - (ccTalk ? 1 : 0));
  out.append(bytes.begin(), bytes.end());
  return out;
}

std::string tokens(const std::vector<std::uint8_t>& bytes, bool decimal) {
  std::string out;
  char token[8];
  for (const std::uint8_t byte : bytes) {
    std::snprintf(token, sizeof token, decimal ? " [%u]" : " 0x%02X", byte);
    out += token;
  }
  return out;
}

// A ccTalk event buffer reply: the counter, then the five latest events, newest first.
std::vector<std::uint8_t> eventBuffer(int counter, const std::vector<std::uint8_t>& recent) {
  std::vector<std::uint8_t> reply(12, 0);
  reply[1] = static_cast<std::uint8_t>(counter);
  std::copy_n(recent.begin(), std::min<std::size_t>(recent.size(), 10), reply.begin() + 2);
  return reply;
}

void pushEvent(std::vector<std::uint8_t>& recent, std::uint8_t a, std::uint8_t b) {
  recent.insert(recent.begin(), {a, b});
  recent.resize(std::min<std::size_t>(recent.size(), 10));
}

int nextCounter(int counter) { return counter == 255 ? 1 : counter + 1; }

}  // namespace

DayLogGenerator::DayLogGenerator(unsigned seed) : random_(seed) {}

bool DayLogGenerator::chance(double probability) {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < probability;
}

std::string DayLogGenerator::stamp(std::int32_t ticks) const {
  const std::int32_t seconds = kStartOfDay + ticks / 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%02i:%02i:%02i-%i", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, ticks);
  return text;
}

std::string DayLogGenerator::generate(std::size_t size) {
  std::string log;
  log.reserve(size + 4096);
  while (log.size() < size) pollDevices(log);
  return log;
}

std::string DayLogGenerator::generateBinaryTraces(std::size_t size) {
  std::string traces;
  traces.reserve(size + 4096);
  while (traces.size() < size) {
    traces += binaryCcTalk(nextZltExchange(0));
    traces += binaryCcTalk(nextTavorinoExchange(0));
    traces += binaryRecordPair(nextSspPoll());
    traces += binaryRecordPair(nextNv11Exchange(0));
    ++step_;
    ticks_ += kPollPeriodMs;
  }
  return traces;
}

void DayLogGenerator::pollDevices(std::string& log) {
  std::array<int, 10> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::shuffle(order.begin(), order.end(), random_);
  for (const int device : order) {
    switch (device) {
      case 0: addCcTalk(log, kZlt0, nextZltExchange(0), false, false); break;
      case 1: addCcTalk(log, kZlt1, nextZltExchange(1), true, false); break;
      case 2: addCcTalk(log, kBulk1, nextTavorinoExchange(0), false, false); break;
      case 3: addCcTalk(log, kBulk2, nextTavorinoExchange(1), true, true); break;
      case 4: addPlainRecordPair(log, kHopper0, nextSspPoll()); break;
      case 5: addPlainRecordPair(log, kNoteFloat3, nextNv11Exchange(0)); break;
      case 6: addMarkedGroup(log, kScr3, "SCR:", " RX =", nextNoteExchange(5)); break;
      case 7: addMarkedGroup(log, kUba0, "UBA:", " RX =", nextNoteExchange(6)); break;
      case 8: addMarkedGroup(log, kNoteFloat4, "NV11 poll", " RX Status=", nextNv11Exchange(1)); break;
      default: addControllerLine(log); break;
    }
  }
  ++step_;
  ticks_ += kPollPeriodMs;
}

// The controller writes a device's bytes in records of at most 254 text bytes.
void DayLogGenerator::addDeviceBytes(std::string& log, std::uint8_t device, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kRecordText) {
    const std::size_t length = std::min(kRecordText, bytes.size() - at) + 1;
    log += static_cast<char>(length);
    log += '\0';
    log += static_cast<char>(device);
    log.append(bytes, at, length - 1);
  }
}

void DayLogGenerator::addCcTalk(std::string& log, std::uint8_t device, const Exchange& exchange, bool asText,
                                bool decimalTokens) {
  if (!asText) {
    addDeviceBytes(log, device, binaryCcTalk(exchange));
    return;
  }
  const char* title = device == kZlt1 ? "ZLT ccTalk" : "Bulk ccTalk";
  addDeviceBytes(log, device,
                 std::string(title) + "\n" + stamp(ticks_) + " TX" + tokens(exchange.command, decimalTokens) + "\n" +
                     stamp(ticks_ + 12) + " RX #" + static_cast<char>('0' + exchange.status) +
                     tokens(exchange.reply, decimalTokens) + "\n");
}

void DayLogGenerator::addPlainRecordPair(std::string& log, std::uint8_t device, const Exchange& exchange) {
  addDeviceBytes(log, device, binaryRecordPair(exchange));
}

std::string DayLogGenerator::binaryCcTalk(const Exchange& exchange) const {
  return traceRecord('C', 0, ticks_, exchange.command, true) +
         traceRecord('R', exchange.status, ticks_ + 12, exchange.reply, true);
}

std::string DayLogGenerator::binaryRecordPair(const Exchange& exchange) const {
  return traceRecord('C', 0, ticks_, exchange.command, false) +
         traceRecord('R', exchange.status, ticks_ + 25, exchange.reply, false);
}

void DayLogGenerator::addMarkedGroup(std::string& log, std::uint8_t device, const char* marker,
                                     const char* statusMark, const Exchange& exchange) {
  addDeviceBytes(log, device,
                 std::string(marker) + "\n" + stamp(ticks_) + " TX" + tokens(exchange.command, false) + "\n" +
                     stamp(ticks_ + 30) + statusMark + static_cast<char>('0' + exchange.status) +
                     tokens(exchange.reply, false) + "\n");
}

// The controller's own log: a line every other poll round, CR LF ended, timing operations,
// counting commands with amounts and now and then an error, a warning or a cash box.
void DayLogGenerator::addControllerLine(std::string& log) {
  if (step_ % 2 != 0) return;
  static const char* const common[] = {"RAISEEVENT STATECHANGE 0 1 7 0 0 1", "CMD RECEIVED: C_PAY 0|500|0#",
                                       "RAISEEVENT VALUEIN 200", "RAISEEVENT DISABLED (0,OK)", "RAISEEVENT VALUEOUT 500"};
  static const char* const rare[] = {"CMD RECEIVED: C_TOTALIZE 0|1 250|1#", "RESPONSE 0|0|E40|BAD COIN#",
                                     "RAISEEVENT WARNING (12-LOW COINS)", "CMD RECEIVED: C_PAYSPECIFIC 0|500,1000|2,1|0#",
                                     "CMD RESPONSE: C_PAY|0|E12|NOTE JAM#"};
  const char* event = step_ % 40 == 0 ? rare[step_ / 40 % std::size(rare)] : common[step_ / 2 % std::size(common)];
  std::string lines = stamp(ticks_) + " " + event + "\r\n";
  if (step_ == 0) lines = stamp(ticks_) + " NODRIX V2.70.3\r\n" + stamp(ticks_) + " SN:QZ123456\r\n" + lines;
  if (chance(0.001)) lines += stamp(ticks_) + " CASHBOX 1\r\n";
  addDeviceBytes(log, kControllerLog, lines);
}

// ZLT traffic: set-up at the start, then state, acceptor, dispenser and system polls in turn,
// with coins accepted now and then and a payout every few minutes.
DayLogGenerator::Exchange DayLogGenerator::nextZltExchange(int unit) {
  ZltState& state = zlt_[unit];
  static const std::uint8_t coinValues[] = {1, 2, 5, 10, 20, 50, 100, 200};
  if (step_ < 8) {
    const auto channel = static_cast<std::uint8_t>(step_ + 1);
    const std::uint8_t value = coinValues[step_];
    return {{255, 15, 1, channel}, {0, 0, value, 'E', 'U', 'R'}, kGoodCcTalk};
  }
  if (step_ < 16) return {{255, 21, 1, static_cast<std::uint8_t>(step_ - 7)}, {0, 0, 40}, kGoodCcTalk};
  if (step_ == 16) return {{255, 79}, {0, 0x12, 0x34, 0x56, 0x78, 0x90, 0x11, 0x22, 0x33, 0x44}, kGoodCcTalk};
  if (chance(0.002)) return {{255, 7}, {0}, 0};
  if (state.dispensingPolls == 0 && chance(0.004)) {
    state.dispensingPolls = 5;
    return {{255, 14, 1, 2}, {0}, kGoodCcTalk};
  }
  switch (step_ % 4) {
    case 0: {
      if (state.dispensingPolls > 0) --state.dispensingPolls;
      return {{255, 7}, {0, static_cast<std::uint8_t>(state.dispensingPolls > 0 ? 2 : 3), 0}, kGoodCcTalk};
    }
    case 1:
      if (chance(0.1)) {
        state.acceptorCounter = nextCounter(state.acceptorCounter);
        pushEvent(state.recentEvents, static_cast<std::uint8_t>(0x41 + random_() % 8), 0);
      }
      return {{255, 8}, eventBuffer(state.acceptorCounter, state.recentEvents), kGoodCcTalk};
    case 2:
      if (state.dispensingPolls == 1) state.dispenserCounter = nextCounter(state.dispenserCounter);
      return {{255, 9}, {0, static_cast<std::uint8_t>(state.dispenserCounter), 0x10, 1}, kGoodCcTalk};
    default:
      return {{255, 25}, {0, 0}, kGoodCcTalk};
  }
}

// Tavorino traffic: identities at the start, then buffered-credit polls with a coin now and
// then and a rare error.
DayLogGenerator::Exchange DayLogGenerator::nextTavorinoExchange(int unit) {
  TavorinoState& state = tavorino_[unit];
  if (step_ == 0) return {{241}, {0, 'T', '2', '.', '0', '5'}, kGoodCcTalk};
  if (step_ == 1) return {{242}, {0, 0x87, 0xD6, 0x12, 0x00}, kGoodCcTalk};
  if (step_ < 10) return {{184, static_cast<std::uint8_t>(step_ + 7)}, {0, 'E', 'U', '1', '0', '0', 'A'}, kGoodCcTalk};
  if (chance(0.002)) return {{229}, {0}, 0};
  if (chance(0.05)) {
    state.counter = nextCounter(state.counter);
    if (chance(0.05)) {
      pushEvent(state.recentEvents, 0, static_cast<std::uint8_t>(chance(0.5) ? 1 : 14));
    } else {
      pushEvent(state.recentEvents, static_cast<std::uint8_t>(1 + random_() % 8), 1);
    }
  }
  return {{229}, eventBuffer(state.counter, state.recentEvents), kGoodCcTalk};
}

DayLogGenerator::Exchange DayLogGenerator::nextSspPoll() {
  if (chance(0.02)) return {{0x07}, {0xF0, 0xEE, 0x03}, 3};
  return {{0x07}, {0xF0}, 3};
}

// NV11 traffic: set-up, serial and float at the start, then polls with a note credited and
// stacked or stored now and then, a payout every few minutes, and a rare time-out.
DayLogGenerator::Exchange DayLogGenerator::nextNv11Exchange(int unit) {
  Nv11State& state = nv11_[unit];
  if (step_ == 0) {
    Bytes setup{kSspOk, 0x07, '0', '4', '0', '4', 'E', 'U', 'R', 0, 0, 1, 4, 5, 10, 20, 50, 2, 2, 2, 2, 0, 0, 100, 7};
    for (int i = 0; i < 4; ++i) setup.insert(setup.end(), {'E', 'U', 'R'});
    for (const std::uint8_t euros : {5, 10, 20, 50}) setup.insert(setup.end(), {euros, 0, 0, 0});
    return {{0x05}, setup, kGoodSsp};
  }
  if (step_ == 1) return {{0x0C}, {kSspOk, 0x00, 0x12, 0xD6, 0x87}, kGoodSsp};
  if (step_ == 2) return {{0x41}, {kSspOk, 4, 1, 2, 2, 3}, kGoodSsp};
  if (chance(0.002)) return {{0x07}, {}, 0};
  if (state.pendingEvents == 0 && chance(0.01)) {
    state.paying = chance(0.3);
    state.pendingEvents = 2;
  }
  if (state.pendingEvents == 0) return {{0x07}, {kSspOk}, kGoodSsp};
  const bool first = state.pendingEvents-- == 2;
  const auto channel = static_cast<std::uint8_t>(1 + random_() % 4);
  if (state.paying) {
    if (first) return {{0x07}, {kSspOk, 0xDA, 0, channel, 0, 0, 0}, kGoodSsp};
    return {{0x07}, {kSspOk, 0xD2, 0, channel, 0, 0, 0, 0xE8}, kGoodSsp};
  }
  if (first) return {{0x07}, {kSspOk, 0xEE, channel}, kGoodSsp};
  return {{0x07}, {kSspOk, static_cast<std::uint8_t>(chance(0.5) ? 0xEB : 0xDB)}, kGoodSsp};
}

DayLogGenerator::Exchange DayLogGenerator::nextNoteExchange(std::uint8_t status) {
  return {{0x02, 0x08, 0x10, 0x1F, 0x03, 0x0C}, {0x02, 0x0B, 0x21, 0x01, 0x10, 0x00, 0x00, 0x12, 0x03, 0x28}, status};
}
