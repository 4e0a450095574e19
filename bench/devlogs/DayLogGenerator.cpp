/*
 * Builds synthetic day logs and binary device traces from one seeded generator, so equal seeds
 * give equal bytes. generate and generateBinaryTraces run poll rounds; in each round the
 * per-device next*Exchange methods turn per-unit state, plus step_ and random_, into one
 * command-and-reply Exchange. Exchanges are either written as text groups or binary record pairs,
 * then framed by addDeviceBytes into length-prefixed records tagged with a device byte. step_ and
 * ticks_ advance only at the end of a round, so every exchange in a round shares one time and one
 * step. Set-up replies are tied to the first steps.
 */
#include "bench/devlogs/DayLogGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Seconds from midnight at tick 0, so stamps start at 08:00:00; ticks_ counts milliseconds from
// there.
constexpr std::int32_t kStartOfDay = 8 * 3600;
// Each poll round advances ticks_ by this much, and every device gets one exchange per round.
constexpr std::int32_t kPollPeriodMs = 200;
// Text bytes per record; the length byte holds this plus one, so it never exceeds 255.
constexpr std::size_t kRecordText = 254;
// Status values stored in Exchange.status for a normal exchange; the time-out branches use 0
// instead, and the text forms print the status as the digit '0' + status.
constexpr std::uint8_t kGoodCcTalk = 6;
constexpr std::uint8_t kGoodSsp = 3;
constexpr std::uint8_t kSspOk = 0xF0;
constexpr std::uint8_t kGoodEbds = 5;
constexpr std::uint8_t kGoodId003 = 6;

// Device bytes written as the third byte of each record header by addDeviceBytes.
constexpr std::uint8_t kControllerLog = 0x00;
constexpr std::uint8_t kHopper0 = 0x20;
constexpr std::uint8_t kHopper1 = 0x21;
constexpr std::uint8_t kPayout0 = 0x30;
constexpr std::uint8_t kPayout1 = 0x31;
constexpr std::uint8_t kNoteFloat3 = 0x43;
constexpr std::uint8_t kNoteFloat4 = 0x44;
constexpr std::uint8_t kBulk1 = 0x51;
constexpr std::uint8_t kBulk2 = 0x52;
constexpr std::uint8_t kZlt0 = 0x60;
constexpr std::uint8_t kZlt1 = 0x61;
constexpr std::uint8_t kScr2 = 0x72;
constexpr std::uint8_t kScr3 = 0x73;
constexpr std::uint8_t kUba0 = 0x90;
constexpr std::uint8_t kUba1 = 0x91;

void appendLittleEndian32(std::string& out, std::int32_t value) {
  // The value goes through uint32_t so the shifts are logical, lowest byte first: 0x12345678
  // appends 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(static_cast<std::uint32_t>(value) >> shift);
}

// A binary trace record: kind, status, seconds, ticks, length, then (ccTalk) header and data.
std::string traceRecord(char kind, std::uint8_t status, std::int32_t ticks, const std::vector<std::uint8_t>& bytes,
                        bool ccTalk) {
  // Layout: kind, status, 4-byte seconds of the day, 4-byte ticks, a length byte, then the bytes.
  // For ccTalk the length leaves out the header byte, so the command {255, 7} gets length 1.
  std::string out{kind, static_cast<char>(status)};
  // Ticks 5200 give 28800 + 5 = 28805 seconds.
  appendLittleEndian32(out, kStartOfDay + ticks / 1000);
  appendLittleEndian32(out, ticks);
  out += static_cast<char>(bytes.size() - (ccTalk ? 1 : 0));
  out.append(bytes.begin(), bytes.end());
  return out;
}

// One token per byte: decimal gives " [12]", hex gives " 0x0C"; the longest, " [255]", plus its
// terminator fits the 8-byte buffer.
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
  // Twelve bytes: byte 0 stays 0, byte 1 is the counter, bytes 2 to 11 take up to ten event bytes,
  // and zeros fill the rest.
  std::vector<std::uint8_t> reply(12, 0);
  reply[1] = static_cast<std::uint8_t>(counter);
  std::copy_n(recent.begin(), std::min<std::size_t>(recent.size(), 10), reply.begin() + 2);
  return reply;
}

void pushEvent(std::vector<std::uint8_t>& recent, std::uint8_t a, std::uint8_t b) {
  // The new pair goes in front, and the resize keeps ten bytes, which is the five latest pairs.
  recent.insert(recent.begin(), {a, b});
  recent.resize(std::min<std::size_t>(recent.size(), 10));
}

// Wraps from 255 to 1, so 0 only appears before the first event, the value the unit states start
// with.
int nextCounter(int counter) { return counter == 255 ? 1 : counter + 1; }

using Bytes = std::vector<std::uint8_t>;

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Bytes littleEndian(std::uint32_t value, int size) {
  Bytes bytes;
  // Low byte first, with `size` bytes: (20, 2) gives 20 0.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return bytes;
}

// A denomination in SSP data: the value in cents, then the currency.
Bytes euros(std::uint32_t cents) { return join({littleEndian(cents, 4), {'E', 'U', 'R'}}); }

// An SSP levels reply: per denomination a 16-bit level and the denomination.
Bytes sspLevels(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& levels) {
  // A status byte and the entry count, then 9 bytes per entry (2 level, 4 cents, 3 currency): five
  // entries make 47 bytes.
  Bytes reply{kSspOk, static_cast<std::uint8_t>(levels.size())};
  for (const auto& [level, cents] : levels) reply = join({reply, littleEndian(level, 2), euros(cents)});
  return reply;
}

// The setup reply of a Smart Payout with notes of 5, 10, 20 and 50 euros.
Bytes payoutSetup() {
  // A fixed 25-byte prefix; the loops add four currency codes and four 4-byte note values, 53
  // bytes in all.
  Bytes setup{kSspOk, 0x06, '0', '4', '3', '0', 'E', 'U', 'R', 0, 0, 1, 4, 5, 10, 20, 50, 2, 2, 2, 2, 0, 0, 100, 7};
  for (int i = 0; i < 4; ++i) setup = join({setup, {'E', 'U', 'R'}});
  for (const std::uint8_t value : {5, 10, 20, 50}) setup = join({setup, {value, 0, 0, 0}});
  return setup;
}

// An SCR note descriptor: currency, three digits, exponent sign, two digits.
Bytes scrNote(int euros) {
  const char* digits[] = {"005+00", "010+00", "020+00", "050+00"};
  // Any value other than 5, 10 or 20 selects the last entry, "050+00". The result is 9 bytes.
  const char* text = digits[euros == 5 ? 0 : euros == 10 ? 1 : euros == 20 ? 2 : 3];
  return join({{'E', 'U', 'R'}, Bytes(text, text + 6)});
}

// An SCR extended status reply: DATA0, the recycler and note flags, then the note.
Bytes scrStatus(bool toggle, std::uint8_t data0, std::uint8_t recycler, const Bytes& note) {
  // The toggle sets the low bit of the first byte, giving 0x38 or 0x39; 11 fixed bytes come before
  // the note.
  return join({{static_cast<std::uint8_t>(0x38 | toggle), 0x17, data0, 0, 0, 0, 0, 0, recycler, 0, 0}, note});
}

}  // namespace

// Every random choice below draws from random_, so the seed alone fixes the output.
DayLogGenerator::DayLogGenerator(unsigned seed) : random_(seed) {}

bool DayLogGenerator::chance(double probability) {
  // Each call draws one number whether or not it succeeds, so adding or reordering a call shifts
  // every later choice.
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < probability;
}

// Hours wrap at 24; ticks 3723500 give 32523 seconds and "09:02:03-3723500".
std::string DayLogGenerator::stamp(std::int32_t ticks) const {
  const std::int32_t seconds = kStartOfDay + ticks / 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%02i:%02i:%02i-%i", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, ticks);
  return text;
}

// Whole rounds are added, so the log can pass `size` by up to one round; the 4096-byte reserve
// covers part of that slack.
std::string DayLogGenerator::generate(std::size_t size) {
  std::string log;
  log.reserve(size + 4096);
  while (log.size() < size) pollDevices(log);
  return log;
}

// Only unit 0 of the ZLT, Tavorino, Smart Hopper and NV11 families is polled, without
// addDeviceBytes framing. Rounds advance step_ and ticks_ as pollDevices does, so the set-up
// exchanges appear here too.
std::string DayLogGenerator::generateBinaryTraces(std::size_t size) {
  std::string traces;
  traces.reserve(size + 4096);
  while (traces.size() < size) {
    traces += binaryCcTalk(nextZltExchange(0));
    traces += binaryCcTalk(nextTavorinoExchange(0));
    traces += binaryRecordPair(nextHopperExchange(0));
    traces += binaryRecordPair(nextNv11Exchange(0));
    ++step_;
    ticks_ += kPollPeriodMs;
  }
  return traces;
}

void DayLogGenerator::pollDevices(std::string& log) {
  // Seventeen slots shuffled each round give a random device order; slots 14 to 16 all fall to the
  // default case, so addControllerLine is reached three times per round.
  std::array<int, 17> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), random_);
  for (const int device : order) {
    switch (device) {
      case 0: addCcTalk(log, kZlt0, nextZltExchange(0), false, false); break;
      case 1: addCcTalk(log, kZlt1, nextZltExchange(1), true, false); break;
      case 2: addCcTalk(log, kBulk1, nextTavorinoExchange(0), false, false); break;
      case 3: addCcTalk(log, kBulk2, nextTavorinoExchange(1), true, true); break;
      case 4: addPlainRecordPair(log, kHopper0, nextHopperExchange(0)); break;
      case 5: addMarkedGroup(log, kHopper1, "Hopper poll", " RX Status=", nextHopperExchange(1)); break;
      case 6: addPlainRecordPair(log, kPayout0, nextPayoutExchange(0)); break;
      case 7: addMarkedGroup(log, kPayout1, "Payout poll", " RX Status=", nextPayoutExchange(1)); break;
      case 8: addPlainRecordPair(log, kNoteFloat3, nextNv11Exchange(0)); break;
      case 9: addMarkedGroup(log, kNoteFloat4, "NV11 poll", " RX Status=", nextNv11Exchange(1)); break;
      case 10: addPlainRecordPair(log, kScr2, nextScrExchange(0)); break;
      case 11: addMarkedGroup(log, kScr3, "SCR:", " RX =", nextScrExchange(1)); break;
      case 12: addMarkedGroup(log, kUba0, "UBA:", " RX =", nextUbaExchange(0)); break;
      case 13: addPlainRecordPair(log, kUba1, nextUbaExchange(1)); break;
      default: addControllerLine(log); break;
    }
  }
  // Advanced only after every device has written, so all records of a round share step_ and
  // ticks_.
  ++step_;
  ticks_ += kPollPeriodMs;
}

// The controller writes a device's bytes in records of at most 254 text bytes.
void DayLogGenerator::addDeviceBytes(std::string& log, std::uint8_t device, const std::string& bytes) {
  // Splits into chunks of at most 254 bytes, each preceded by length + 1, a zero and the device:
  // 600 bytes give records of 254, 254 and 92 bytes with length bytes 255, 255 and 93. Empty input
  // writes no record.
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
  // Binary form: the same record pair generateBinaryTraces writes, wrapped in the day log's
  // framing.
  if (!asText) {
    addDeviceBytes(log, device, binaryCcTalk(exchange));
    return;
  }
  // kZlt1 gets the ZLT title, and any other device the Bulk title. The reply is stamped 12 ms
  // after the command.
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
  // In a ccTalk pair the reply follows 12 ms after the command, and both lengths leave out the
  // header byte.
  return traceRecord('C', 0, ticks_, exchange.command, true) +
         traceRecord('R', exchange.status, ticks_ + 12, exchange.reply, true);
}

std::string DayLogGenerator::binaryRecordPair(const Exchange& exchange) const {
  // The pair of the SSP and other binary traces: reply 25 ms later, lengths counting every byte.
  return traceRecord('C', 0, ticks_, exchange.command, false) +
         traceRecord('R', exchange.status, ticks_ + 25, exchange.reply, false);
}

void DayLogGenerator::addMarkedGroup(std::string& log, std::uint8_t device, const char* marker,
                                     const char* statusMark, const Exchange& exchange) {
  // Tokens are always hex here. The reply line is stamped 30 ms after the command and begins with
  // statusMark and the status digit.
  addDeviceBytes(log, device,
                 std::string(marker) + "\n" + stamp(ticks_) + " TX" + tokens(exchange.command, false) + "\n" +
                     stamp(ticks_ + 30) + statusMark + static_cast<char>('0' + exchange.status) +
                     tokens(exchange.reply, false) + "\n");
}

// The controller's own log: a line every other poll round, CR LF ended, timing operations,
// counting commands with amounts and now and then an error, a warning or a cash box.
void DayLogGenerator::addControllerLine(std::string& log) {
  // Only even steps write, so a line at most every other round.
  if (step_ % 2 != 0) return;
  static const char* const common[] = {"RAISEEVENT STATECHANGE 0 1 7 0 0 1", "CMD RECEIVED: C_PAY 0|500|0#",
                                       "RAISEEVENT VALUEIN 200", "RAISEEVENT DISABLED (0,OK)", "RAISEEVENT VALUEOUT 500"};
  static const char* const rare[] = {"CMD RECEIVED: C_TOTALIZE 0|1 250|1#", "RESPONSE 0|0|E40|BAD COIN#",
                                     "RAISEEVENT WARNING (12-LOW COINS)", "CMD RECEIVED: C_PAYSPECIFIC 0|500,1000|2,1|0#",
                                     "CMD RESPONSE: C_PAY|0|E12|NOTE JAM#"};
  // Every 40th step takes a rare event, cycling by step_ / 40; other even steps cycle the common
  // ones by step_ / 2. Step 80 gives rare[2], step 6 gives common[3], and step 0 gives rare[0].
  const char* event = step_ % 40 == 0 ? rare[step_ / 40 % std::size(rare)] : common[step_ / 2 % std::size(common)];
  std::string lines = stamp(ticks_) + " " + event + "\r\n";
  // Step 0 also writes the two identity lines ahead of the event.
  if (step_ == 0) lines = stamp(ticks_) + " NODRIX V2.70.3\r\n" + stamp(ticks_) + " SN:QZ123456\r\n" + lines;
  // One chance in a thousand per call of an extra cash box line.
  if (chance(0.001)) lines += stamp(ticks_) + " CASHBOX 1\r\n";
  addDeviceBytes(log, kControllerLog, lines);
}

// ZLT traffic: set-up at the start, then state, acceptor, dispenser and system polls in turn,
// with coins accepted now and then and a payout every few minutes.
DayLogGenerator::Exchange DayLogGenerator::nextZltExchange(int unit) {
  // Each unit keeps its own counters and events, but both units read the shared step_, so they go
  // through set-up together.
  ZltState& state = zlt_[unit];
  static const std::uint8_t coinValues[] = {1, 2, 5, 10, 20, 50, 100, 200};
  // Steps 0 to 7 ask about coin channels 1 to 8, each answered with that channel's value from
  // coinValues.
  if (step_ < 8) {
    const auto channel = static_cast<std::uint8_t>(step_ + 1);
    const std::uint8_t value = coinValues[step_];
    return {{255, 15, 1, channel}, {0, 0, value, 'E', 'U', 'R'}, kGoodCcTalk};
  }
  // Steps 8 to 15 cover channels 1 to 8 again, and step 16 gives a fixed reply.
  if (step_ < 16) return {{255, 21, 1, static_cast<std::uint8_t>(step_ - 7)}, {0, 0, 40}, kGoodCcTalk};
  if (step_ == 16) return {{255, 79}, {0, 0x12, 0x34, 0x56, 0x78, 0x90, 0x11, 0x22, 0x33, 0x44}, kGoodCcTalk};
  // The time-out is checked before anything else, so it can replace any normal poll after set-up.
  if (chance(0.002)) return {{255, 7}, {0}, 0};
  // A payout starts only when none is running and sets five polls; it is counted down only on
  // step_ % 4 == 0 polls.
  if (state.dispensingPolls == 0 && chance(0.004)) {
    state.dispensingPolls = 5;
    return {{255, 14, 1, 2}, {0}, kGoodCcTalk};
  }
  switch (step_ % 4) {
    case 0: {
      if (state.dispensingPolls > 0) --state.dispensingPolls;
      // Reply byte 2 while polls remain, 3 once the payout has run out.
      return {{255, 7}, {0, static_cast<std::uint8_t>(state.dispensingPolls > 0 ? 2 : 3), 0}, kGoodCcTalk};
    }
    case 1:
      // One poll in ten, a new coin event, codes 0x41 to 0x48, with the counter advanced.
      if (chance(0.1)) {
        state.acceptorCounter = nextCounter(state.acceptorCounter);
        pushEvent(state.recentEvents, static_cast<std::uint8_t>(0x41 + random_() % 8), 0);
      }
      return {{255, 8}, eventBuffer(state.acceptorCounter, state.recentEvents), kGoodCcTalk};
    case 2:
      // The dispenser counter advances while one payout poll is left.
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
  // Steps 0 and 1 give the identities, and steps 2 to 9 send the second byte 9 to 16.
  if (step_ == 0) return {{241}, {0, 'T', '2', '.', '0', '5'}, kGoodCcTalk};
  if (step_ == 1) return {{242}, {0, 0x87, 0xD6, 0x12, 0x00}, kGoodCcTalk};
  if (step_ < 10) return {{184, static_cast<std::uint8_t>(step_ + 7)}, {0, 'E', 'U', '1', '0', '0', 'A'}, kGoodCcTalk};
  if (chance(0.002)) return {{229}, {0}, 0};
  // One poll in twenty adds an event; of those, one in twenty is an error pair (0 then 1 or 14),
  // the rest a coin pair (1 to 8 then 1).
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

// NV11 traffic: set-up, serial and float at the start, then polls with a note credited and
// stacked or stored now and then, a payout every few minutes, and a rare time-out.
DayLogGenerator::Exchange DayLogGenerator::nextNv11Exchange(int unit) {
  Nv11State& state = nv11_[unit];
  if (step_ == 0) {
    // Same shape as payoutSetup, with different second and version bytes.
    Bytes setup{kSspOk, 0x07, '0', '4', '0', '4', 'E', 'U', 'R', 0, 0, 1, 4, 5, 10, 20, 50, 2, 2, 2, 2, 0, 0, 100, 7};
    for (int i = 0; i < 4; ++i) setup.insert(setup.end(), {'E', 'U', 'R'});
    for (const std::uint8_t euros : {5, 10, 20, 50}) setup.insert(setup.end(), {euros, 0, 0, 0});
    return {{0x05}, setup, kGoodSsp};
  }
  if (step_ == 1) return {{0x0C}, {kSspOk, 0x00, 0x12, 0xD6, 0x87}, kGoodSsp};
  if (step_ == 2) return {{0x41}, {kSspOk, 4, 1, 2, 2, 3}, kGoodSsp};
  if (chance(0.002)) return {{0x07}, {}, 0};
  // A new two-poll event begins with 1% chance when none is running; 30% of them are payments.
  if (state.pendingEvents == 0 && chance(0.01)) {
    state.paying = chance(0.3);
    state.pendingEvents = 2;
  }
  if (state.pendingEvents == 0) return {{0x07}, {kSspOk}, kGoodSsp};
  // True for the first of the two polls; the decrement leaves 0 after the second, freeing the unit
  // for a new event.
  const bool first = state.pendingEvents-- == 2;
  const auto channel = static_cast<std::uint8_t>(1 + random_() % 4);
  if (state.paying) {
    if (first) return {{0x07}, {kSspOk, 0xDA, 0, channel, 0, 0, 0}, kGoodSsp};
    return {{0x07}, {kSspOk, 0xD2, 0, channel, 0, 0, 0, 0xE8}, kGoodSsp};
  }
  if (first) return {{0x07}, {kSspOk, 0xEE, channel}, kGoodSsp};
  // The second credit poll sends 0xEB or 0xDB with equal chance.
  return {{0x07}, {kSspOk, static_cast<std::uint8_t>(chance(0.5) ? 0xEB : 0xDB)}, kGoodSsp};
}

DayLogGenerator::Exchange DayLogGenerator::nextQueued(std::deque<Exchange>& queue, const Exchange& idle) {
  // A queued operation takes one exchange per round; the idle exchange fills rounds when nothing
  // is queued.
  if (queue.empty()) return idle;
  const Exchange next = queue.front();
  queue.pop_front();
  return next;
}

// Smart Hopper traffic: set-up and levels at the start, then polls with a coin credited now
// and then, a payout every few minutes with the level check after it, coins sent to the cash
// box now and then, and a rare time-out.
DayLogGenerator::Exchange DayLogGenerator::nextHopperExchange(int unit) {
  // New operations are queued only when the queue is empty, so operations never overlap, and the
  // time-out can only fall between them.
  std::deque<Exchange>& queue = hopperQueue_[unit];
  if (step_ == 0) return {{0x05}, {kSspOk, 0x03, '0', '1', '5', '0', 'E', 'U', 'R'}, kGoodSsp};
  if (step_ == 1) return {{0x0C}, {kSspOk, 0x00, 0x01, 0xE2, 0x40}, kGoodSsp};
  if (step_ == 2) return {{0x22}, sspLevels({{50, 10}, {50, 20}, {40, 50}, {30, 100}, {20, 200}}), kGoodSsp};
  static const std::uint32_t coins[] = {10, 20, 50, 100, 200};
  if (queue.empty()) {
    if (chance(0.002)) return {{0x07}, {}, 0};
    if (chance(0.004)) {
      // Three coins of one value: 50 gives 150 cents.
      const std::uint32_t amount = coins[random_() % 5] * 3;
      // The payout command, 2 to 6 dispensing polls, the dispensed poll and the level check queue
      // 5 to 9 exchanges; nextQueued returns the command in this same round.
      queue.push_back({join({{0x33}, euros(amount)}), {kSspOk}, kGoodSsp});
      const int dispensingPolls = 2 + static_cast<int>(random_() % 5);
      for (int i = 0; i < dispensingPolls; ++i) {
        queue.push_back({{0x07}, join({{kSspOk, 0xDA, 1}, euros(amount)}), kGoodSsp});
      }
      queue.push_back({{0x07}, join({{kSspOk, 0xD2, 1}, euros(amount)}), kGoodSsp});
      queue.push_back({join({{0x35}, euros(200)}), join({{kSspOk}, littleEndian(20, 2)}), kGoodSsp});
    } else if (chance(0.03)) {
      queue.push_back({{0x07}, join({{kSspOk, 0xDF}, euros(coins[random_() % 5])}), kGoodSsp});
    } else if (chance(0.001)) {
      queue.push_back({{0x53}, join({{kSspOk, 1}, littleEndian(2, 2), euros(100), littleEndian(0, 4)}), kGoodSsp});
    }
  }
  return nextQueued(queue, {{0x07}, {kSspOk}, kGoodSsp});
}

// Smart Payout traffic: set-up, levels and serial at the start, then polls with a note read,
// credited and stored or stacked now and then, a rejected note, a payment of two notes every
// few minutes, and a rare time-out.
DayLogGenerator::Exchange DayLogGenerator::nextPayoutExchange(int unit) {
  // Set-up order differs from the Smart Hopper: set-up, levels, then serial.
  std::deque<Exchange>& queue = payoutQueue_[unit];
  if (step_ == 0) return {{0x05}, payoutSetup(), kGoodSsp};
  if (step_ == 1) return {{0x22}, sspLevels({{10, 500}, {10, 1000}, {5, 2000}, {0, 5000}}), kGoodSsp};
  if (step_ == 2) return {{0x0C}, {kSspOk, 0x00, 0x00, 0x30, 0x39}, kGoodSsp};
  // The note-read poll that starts both the credit and the reject sequences.
  const Exchange noteRead{{0x07}, {kSspOk, 0xEF, 0, 0, 0, 0, 0, 0, 0}, kGoodSsp};
  if (queue.empty()) {
    if (chance(0.002)) return {{0x07}, {}, 0};
    // Credit: note read, credited with channel 1 to 4, then stored or stacked with equal chance,
    // taking three rounds.
    if (chance(0.01)) {
      const auto channel = static_cast<std::uint8_t>(1 + random_() % 4);
      queue.push_back(noteRead);
      queue.push_back({{0x07}, {kSspOk, 0xEE, channel}, kGoodSsp});
      queue.push_back({{0x07}, {kSspOk, static_cast<std::uint8_t>(chance(0.5) ? 0xDB : 0xEB)}, kGoodSsp});
    } else if (chance(0.001)) {
      queue.push_back(noteRead);
      queue.push_back({{0x07}, {kSspOk, 0xEC}, kGoodSsp});
    } else if (chance(0.003)) {
      // Ten euros paid as two five-euro notes; presented is dispensing plus 0xCE and 500 cents, 18
      // bytes.
      const Bytes dispensing = join({{kSspOk, 0xDA, 1}, euros(1000)});
      const Bytes presented = join({dispensing, {0xCE}, euros(500)});
      queue.push_back({join({{0x33}, euros(1000)}), {kSspOk}, kGoodSsp});
      // Dispensing and presented alternate twice, once per note, before the final dispensed reply.
      for (const Bytes& reply : {dispensing, presented, dispensing, presented}) {
        queue.push_back({{0x07}, reply, kGoodSsp});
      }
      queue.push_back({{0x07}, join({{kSspOk, 0xD2, 2}, euros(500), euros(500)}), kGoodSsp});
    }
  }
  return nextQueued(queue, {{0x07}, {kSspOk}, kGoodSsp});
}

// SCR traffic: the device's texts and the first note counts at the start, then omnibus polls
// with the acknowledge toggle going back and forth, a note escrowed and stacked into the
// recycler or the cash box now and then, a short jam, and a rare time-out.
DayLogGenerator::Exchange DayLogGenerator::nextScrExchange(int unit) {
  std::deque<Exchange>& queue = scrQueue_[unit];
  // Flips on every call, set-up and time-outs included, so unit states alternate from round to
  // round; the first call yields true.
  const bool toggle = scrToggle_[unit] = !scrToggle_[unit];
  const auto control = [toggle](std::uint8_t base) { return static_cast<std::uint8_t>(base | toggle); };
  static const std::uint8_t auxiliaryCodes[] = {0x04, 0x05, 0x07, 0x09};
  static const char* const texts[] = {"SCR Advance", "12345678", "286101040", "286102002"};
  // Steps 0 to 3 ask the four texts with their auxiliary codes; each reply is 0x30, the text and a
  // zero byte.
  if (step_ < 4) {
    const char* text = texts[step_];
    return {{control(0x30), 0, 0, auxiliaryCodes[step_]},
            join({{0x30}, Bytes(text, text + std::char_traits<char>::length(text)), {0}}), kGoodEbds};
  }
  if (step_ == 4) return {{control(0x38), 0x02}, {0x38}, kGoodEbds};
  // Steps 5 to 8 give note types 1 to 4, each reply ending with that type's note descriptor.
  if (step_ < 9) {
    const auto type = static_cast<std::uint8_t>(step_ - 4);
    static const int values[] = {5, 10, 20, 50};
    return {{control(0x38), 0x13, 0x7F, 0x10, 0, type},
            join({{0x39, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, type}, scrNote(values[type - 1])}), kGoodEbds};
  }
  if (queue.empty()) {
    if (chance(0.002)) return {{control(0x10), 0x7F, 0x10, 0}, {}, 0};
    if (chance(0.01)) {
      static const int values[] = {5, 10, 20, 50};
      const Bytes note = scrNote(values[random_() % 4]);
      // Two status replies with DATA0 0x04, then one with 0x10 and recycler flag 0x08 or 0; the
      // toggle bit is the one of the round that queued them.
      for (int i = 0; i < 2; ++i) queue.push_back({{control(0x38), 0x17}, scrStatus(toggle, 0x04, 0, note), kGoodEbds});
      queue.push_back({{control(0x38), 0x17},
                       scrStatus(toggle, 0x10, static_cast<std::uint8_t>(chance(0.5) ? 0x08 : 0), note), kGoodEbds});
    } else if (chance(0.0005)) {
      // Three replies queued at once, so the state lasts three rounds.
      for (int i = 0; i < 3; ++i) queue.push_back({{control(0x10), 0x7F, 0x10, 0}, {0x11, 0x01, 0x04, 0}, kGoodEbds});
    }
  }
  return nextQueued(queue, {{control(0x10), 0x7F, 0x10, 0}, {control(0x10), 0x01, 0x00, 0x10, 0, 0, 0x12}, kGoodEbds});
}

// UBA traffic: versions, the currency assignment, the boxes' denominations and levels and the
// recycler's version and counters at the start, then status polls with a note accepted into a
// box or the cash box now and then, a note paid out from a box, a level check, a short jam,
// and a rare time-out.
DayLogGenerator::Exchange DayLogGenerator::nextUbaExchange(int unit) {
  std::deque<Exchange>& queue = ubaQueue_[unit];
  // Recycler exchanges send F0 20 and a code; the reply echoes those three bytes before its data.
  const auto recycler = [](std::uint8_t code, const Bytes& data) {
    return Exchange{{0xF0, 0x20, code}, join({{0xF0, 0x20, code}, data}), kGoodId003};
  };
  // Steps 0 to 6 each give one fixed set-up exchange.
  switch (step_) {
    case 0: return {{0x88}, Bytes{0x88, 'U', 'B', 'A', '-', '1', '0'}, kGoodId003};
    case 1: return {{0x91}, Bytes{0x91, 'B', 'O', 'O', 'T', '2'}, kGoodId003};
    case 2:
      return {{0x8A}, {0x8A, 0x61, 0xE0, 5, 0, 0x62, 0xE0, 1, 1, 0x63, 0xE0, 2, 1, 0x64, 0xE0, 5, 1}, kGoodId003};
    case 3: return recycler(0x90, {0x01, 0, 0x02, 0, 0x04, 0, 0x02});
    case 4: return recycler(0xA2, {30, 0, 25, 0, 20, 0, 15});
    case 5: return recycler(0x93, {'R', 'C', '1', '.', '0'});
    case 6: return recycler(0xA0, {120, 0, 0, 80, 0, 0, 5, 0, 0});
    default: break;
  }
  const auto status = [](const Bytes& reply) { return Exchange{{0x11}, reply, kGoodId003}; };
  if (queue.empty()) {
    if (chance(0.002)) return {{0x11}, {}, 0};
    if (chance(0.01)) {
      // Escrow byte 0x61 to 0x64, and the last of the five status replies carries a value from 0
      // to 4.
      const auto escrow = static_cast<std::uint8_t>(0x61 + random_() % 4);
      for (const Bytes& reply : {Bytes{0x12}, Bytes{0x13, escrow}, Bytes{0x14}, Bytes{0x15},
                                 Bytes{0x16, static_cast<std::uint8_t>(random_() % 5)}}) {
        queue.push_back(status(reply));
      }
    } else if (chance(0.003)) {
      // Box 1 to 4 is picked; the command is followed by three status polls.
      const auto box = static_cast<std::uint8_t>(1 + random_() % 4);
      queue.push_back({{0xF0, 0x20, 0x4A, 0x01, box}, {0x4A}, kGoodId003});
      for (const Bytes& reply : {Bytes{0x20}, Bytes{0x23}, Bytes{0x11}}) queue.push_back(status(reply));
    } else if (chance(0.002)) {
      // Repeats the level exchange of step 4 with the same figures.
      queue.push_back(recycler(0xA2, {30, 0, 25, 0, 20, 0, 15}));
    } else if (chance(0.0005)) {
      for (int i = 0; i < 2; ++i) queue.push_back(status({0x45}));
    }
  }
  // Idle and every queued status poll send the same single-byte command, 0x11.
  return nextQueued(queue, status({0x11}));
}
