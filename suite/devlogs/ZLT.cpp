/*
 * Builds a report from the trace of a coin sorter with hoppers, on top of CCT. OnPacket takes each
 * command with its reply. A bad status counts a time-out and a non-zero reply header a refusal.
 * Otherwise the command header chooses a reader, or for header 255 the sub-command in command byte
 * 0. The readers fill channel values and names in `cct`, and hopper links, coin tables, event
 * lists and state counts in `zlt`; error counts go into `cct`. NewEvents keeps the last counter of
 * each event source, so each block yields only unseen events. Channel values must be read before
 * hopper coins and levels, which look coins up by value.
 */
#include "suite/devlogs/ZLT.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/SaturatingSum.h"

namespace {

// A command with this header carries its sub-command in command byte 0.
constexpr std::uint8_t kSubCommandHeader = 255;
constexpr std::uint8_t kReadBufferedCredit = 229;
constexpr std::uint8_t kRequestIdentity1 = 241;
constexpr std::uint8_t kRequestIdentity2 = 242;
// The two dispense sub-commands start the timing that ReadState ends.
constexpr std::uint8_t kDispenseFromHopper = 14;
constexpr std::uint8_t kDispenseAmount = 26;
// States from sub-command 7 that the Errors section reports.
constexpr std::uint8_t kStateError = 14;
constexpr std::uint8_t kStatePowerDown = 22;
// A dispense being timed ends when this state is reported.
constexpr std::uint8_t kStateIdle = 3;
// A block holds at most 20 events, in byte pairs 1-2 up to 39-40.
constexpr int kMostEventsPerBlock = 20;

// Event codes of the acceptor and the sorter, counted in the error table.
constexpr unsigned kMissingHopper = 190;
// The hopper number from a dispenser event is added to this code; 181 to 188 are written as hopper
// 1 to 8.
constexpr unsigned kHopperOptoBlocked = 180;
constexpr unsigned kMisroute = 220;
constexpr unsigned kMisrouteUnexpected = 221;
constexpr unsigned kMisrouteMissed = 222;
constexpr unsigned kDeviceReset = 252;
constexpr unsigned kRejectInhibited = 253;
// Counted for a system event that maps to no listed code; it is written after codes 1 to 251.
constexpr unsigned kUnknownErrorCode = 254;
constexpr unsigned kRejectCoin = 255;

// Texts by error code; the ranges 181 to 188 and 191 to 198 are built in ErrorText.
const std::map<unsigned, std::string_view> kErrorTexts = {
    {1, "Hopper count mismatch"},
    {2, "Hopper denominations mismatch"},
    {3, "Main controller RAM fault"},
    {4, "Main controller stack overflow"},
    {5, "CX2 queue overflow"},
    {6, "Hopper queue overflow"},
    {7, "Critical: Control queue overflow"},
    {8, "Critical: Hopper communication failure"},
    {9, "Critical: Acceptor communication failure"},
    {10, "Critical: Acceptor is in Boot-loader mode"},
    {11, "Critical: Conveyor Motor Failed"},
    {12, "Critical: Could Not Communicate with Coin Input Tray"},
    {13, "Critical: Coin Input Tray Hardware Error"},
    {14, "Critical: Coin Input Tray: coin stuck"},
    {15, "Critical: PowerPCB communication failure"},
    {16, "Critical: PowerPCB is in Boot-loader mode"},
    {17, "Attention: Conveyor Motor Overcurrent"},
    {18, "Critical: Coin Input Tray is in Bootloader mode"},
    {19, "Critical: Main controller RTC battery missing"},
    {20, "Critical: Main controller non-volatile memory fault"},
    {200, "Missing/Jammed coin (trying to free it)"},
    {201, "Coin jammed or stuck under measurement lever"},
    {202, "Optical sensor on validator blocked by coin or dirty"},
    {203, "Optical Sensor Blocked"},
    {204, "Low Voltage"},
    {205, "High Voltage"},
    {206, "lighted position sensor"},
    {207, "lighted size optics"},
    {208, "Checksum Err RAM"},
    {209, "daughter board not connected"},
    {210, "Checksum Error Datablock"},
    {211, "Checksum Error Firmware"},
    {212, "Hardware error"},
    {213, "centrifuge motor malfunction, check cable connection"},
    {214, "transport belt motor malfunction, check cable connection"},
    {215, "transport belt missing PWM signal, check cable connection"},
    {216, "Put error"},
    {217, "Get error"},
    {218, "sorting path sensor error/blocked by jammed coin"},
    {219, "unknown Device Error"},
    {220, "Misrouted Events"},
    {221, "Misrouted: Coins unexpected"},
    {222, "Misrouted: Coins missed"},
    {252, "Device reset"},
    {253, "Reject Inhibited Coin"},
    {254, "Unknown Error Code"},
    {255, "Reject Coin"},
};

// System events below 128 (byte A * 256 + byte B) and the error codes they count as.
const std::map<unsigned, unsigned> kSystemErrorCodes = {
    {0x0001, 1},  {0x0002, 2},  {0x0010, 3},  {0x0012, 4},  {0x0020, 5},  {0x0021, 6},  {0x0022, 7},
    {0x0A65, 9},  {0x0ADD, 10}, {0x0B01, 11}, {0x0E80, 14}, {0x1165, 15}, {0x11DD, 16}, {0x0B02, 17},
    {0x0EDD, 18}, {0x0014, 19}, {0x0013, 20},
};

// Acceptor faults (event 0x20 with the fault in byte B) and their error codes.
const std::map<std::uint8_t, unsigned> kAcceptorFaultCodes = {
    {0x03, 200}, {0x10, 201}, {0x11, 202}, {0x12, 203}, {0x20, 204}, {0x21, 205},
    {0x22, 206}, {0x24, 207}, {0x25, 208}, {0x26, 209}, {0x30, 210}, {0x31, 211},
    {0x32, 212}, {0x40, 213}, {0x41, 214}, {0x42, 215}, {0x60, 216}, {0x61, 217},
};

// Both bounds are inclusive.
bool inRange(unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; }

// a = 0x0E, b = 0x75 gives 0x0E75, which is not listed but lies in 0x0E70 to 0x0E7F, so 13. a =
// 0x05, b = 0x65 gives 8 because byte B is 0x65. Any other unlisted event counts as unknown.
unsigned systemErrorCode(std::uint8_t a, std::uint8_t b) {
  const unsigned code = a * 256u + b;
  if (const auto found = kSystemErrorCodes.find(code); found != kSystemErrorCodes.end()) return found->second;
  if (inRange(code, 0x0E70, 0x0E7F)) return 13;
  return b == 0x65 ? 8 : kUnknownErrorCode;
}

unsigned acceptorFaultCode(std::uint8_t fault) {
  if (const auto found = kAcceptorFaultCodes.find(fault); found != kAcceptorFaultCodes.end()) return found->second;
  // An unlisted fault whose low nibble is 5, e.g. 0x15, gives 218; every other unlisted fault
  // gives 219.
  return (fault & 0x0F) == 5 ? 218 : 219;
}

// System events from 128 up that are kept out of the event list, unless byte B is 0.
bool isIgnoredSystemEvent(std::uint8_t a, std::uint8_t b) {
  const bool known = (a == 137 && (b == 1 || b == 2)) || (a == 142 && (b == 110 || b == 109)) || (a == 139 && b == 3);
  return known || (inRange(a, 128, 143) && (b == 100 || b == 105));
}

bool isIgnoredAcceptorEvent(std::uint8_t a, std::uint8_t b) {
  return (a == 0x10 && b == 1) || (a == 0 && b == 0) || (inRange(a, 0x80, 0x8F) && inRange(b, 0x80, 0x8F)) ||
         (a == 0xFE && b == 0xFB);
}

// Reads the first two reply bytes big-endian: 0x01, 0xF4 gives 500.
std::uint32_t bigEndian16(const TraceRecord& record) { return record.byte(0) * 256u + record.byte(1); }

}  // namespace

// Load runs from the constructor, so the analysis is done once construction returns.
ZLT::ZLT(std::string tracePath, AnalysisNotifier* noticeTarget) : CCT(std::move(tracePath), noticeTarget) { Load(); }

std::string ZLT::ErrorText(unsigned code) {
  if (const auto found = kErrorTexts.find(code); found != kErrorTexts.end()) return std::string(found->second);
  // E.g. 183 is written as Hopper 3; any code with no text is written as Unknown Error.
  if (inRange(code, 181, 188)) return platform::formatC("Hopper %u Sensor Opto 2 blocked at startup", code - 180);
  if (inRange(code, 191, 198)) return platform::formatC("Missing Hopper %u", code - 190);
  return "Unknown Error";
}

void ZLT::Reset() {
  CCT::Reset();
  zlt = {};
}

void ZLT::OnPacket(const TraceRecord& command, const TraceRecord& reply) {
  // Every bad-status reply counts as a time-out; runs are not merged.
  if (reply.status != kGoodStatus) {
    ++cct.timeouts;
    return;
  }
  // A non-zero reply header means a refusal, which carries no data to read.
  if (reply.header != 0) {
    CountRefusal(command);
    return;
  }
  switch (command.header) {
    case kReadBufferedCredit:
      ReadAcceptorEvents(reply);
      break;
    case kRequestIdentity1:
      // Identity texts start at reply byte 0, capped at 35 and 11 characters.
      cct.firmwareText = reply.text(0, 35);
      break;
    case kRequestIdentity2:
      cct.serialText = reply.text(0, 11);
      break;
    case kSubCommandHeader:
      OnSubCommand(command, reply);
      break;
    default:
      break;
  }
}

// A reply other than an acknowledgement: a missing hopper, a refusal that is part of normal
// polling, or a NACK.
void ZLT::CountRefusal(const TraceRecord& command) {
  // A refusal of a hopper-coin request (sub-command 16, byte 1 equal to 1) means the hopper in
  // byte 2 is missing.
  const std::uint8_t subCommand = command.byte(0);
  if (subCommand == 16 && command.byte(1) == 1) {
    CountError(kMissingHopper + command.byte(2));
    return;
  }
  // Refusals of these sub-commands under header 255 are expected and left uncounted. So is a
  // refusal of any command whose byte 0 is 33.
  const bool expected = command.header == kSubCommandHeader &&
                        (subCommand == 91 || subCommand == 67 || subCommand == 111 || subCommand == 7 || subCommand == 21);
  if (expected || subCommand == 33) return;
  ++zlt.nacks;
}

void ZLT::OnSubCommand(const TraceRecord& command, const TraceRecord& reply) {
  // Unlisted sub-commands are ignored.
  switch (const std::uint8_t subCommand = command.byte(0)) {
    case 7:
      ReadState(reply);
      break;
    case 8:
      ReadAcceptorEvents(reply);
      break;
    case 9:
      ReadDispenserEvents(reply);
      break;
    case 12:
      cct.firmwareText = reply.text(0, 35);
      break;
    case kDispenseFromHopper:
    case kDispenseAmount:
      StartDispense(subCommand, reply);
      break;
    case 15:
      ReadChannelCoin(command, reply);
      break;
    case 16:
      ReadHopperCoin(command, reply);
      break;
    case 18:
      cct.firmwareText = reply.text(0, 4);
      // Sub-command 18 restarts the cycle count, so cycles reported after it are summed afresh.
      zlt.cycles = 0;
      break;
    case 21:
      ReadHopperLevel(command, reply);
      break;
    case 25:
      ReadSystemEvents(reply);
      break;
    case 52:
      cct.serialText = reply.text(0, 11);
      break;
    case 56:
      ReadCycles(reply);
      break;
    case 79:
      ReadSerialBcd(reply);
      break;
    case 119:
      zlt.bundleText = reply.text(0, 64);
      break;
    default:
      break;
  }
}

void ZLT::ReadState(const TraceRecord& reply) {
  // A state reply must be exactly two bytes long.
  if (reply.length != 2) return;
  const std::uint8_t state = reply.byte(0);
  // A state counts only when it differs from the previous one, which cct.lastCounter holds;
  // repeated idle states count once.
  if (state != cct.lastCounter) {
    cct.lastCounter = state;
    // A state outside the table still updates the previous state but is not counted.
    if (state < kStates) ++zlt.stateCounts[state];
  }
  // dispenseStart 0 means no dispense is being timed. A dispense started at tick T that reaches
  // idle at T + 2500 adds 2500 to the total.
  if (zlt.dispenseStart != 0 && state == kStateIdle) {
    addSaturating(zlt.dispenseTotal, static_cast<std::int64_t>(reply.ticks) - zlt.dispenseStart);
    ++zlt.dispenseCount;
    zlt.dispenseStart = 0;
  }
}

void ZLT::StartDispense(std::uint8_t subCommand, const TraceRecord& reply) {
  // Counted per sub-command for the Comandes section; the reply's tick starts the timing.
  ++zlt.commandCounts[subCommand];
  zlt.dispenseStart = reply.ticks;
}

void ZLT::ReadChannelCoin(const TraceRecord& command, const TraceRecord& reply) {
  const std::uint8_t channel = command.byte(2);
  // Only requests with byte 1 equal to 1 and a channel below kChannels are read. The value is
  // big-endian in reply bytes 0 and 1; the name is the three bytes after.
  if (command.byte(1) != 1 || channel >= kChannels) return;
  cct.channelValue[channel] = static_cast<std::int32_t>(bigEndian16(reply));
  cct.channelName[channel] = reply.text(2, 3);
}

void ZLT::ReadHopperCoin(const TraceRecord& command, const TraceRecord& reply) {
  const std::uint8_t hopper = command.byte(2);
  if (command.byte(1) != 1 || hopper >= kHoppers) return;
  const auto value = static_cast<std::int32_t>(bigEndian16(reply));
  // The hopper is linked to the first of channels 0 to 7 with the same value; with no match its
  // earlier link stays.
  for (std::uint8_t channel = 0; channel < 8; ++channel) {
    if (cct.channelValue[channel] == value) {
      zlt.hopperChannel[hopper] = channel;
      return;
    }
  }
}

void ZLT::ReadHopperLevel(const TraceRecord& command, const TraceRecord& reply) {
  const std::uint8_t hopper = command.byte(2);
  if (command.byte(1) != 1 || hopper >= kHoppers) return;
  const std::uint8_t channel = zlt.hopperChannel[hopper];
  const std::int32_t value = cct.channelValue[channel];
  // The level goes into both the initial and the final table, but only for a value not present
  // yet. The first report for a value sets both, later reports change nothing, and the final table
  // then moves with accepted and dispensed coins.
  for (CounterTable* table : {&zlt.initialCoins, &zlt.finalCoins}) {
    if (!hasCounterFor(*table, value)) counterFor(*table, value, cct.channelName[channel]).count = bigEndian16(reply);
  }
}

void ZLT::ReadCycles(const TraceRecord& reply) {
  // A reply shorter than four bytes holds a 16-bit count, a longer one a 32-bit big-endian count;
  // both are added to the total.
  if (reply.length < 4) {
    addSaturating(zlt.cycles, bigEndian16(reply));
  } else {
    addSaturating(zlt.cycles, static_cast<std::uint32_t>(reply.byte(0)) << 24 | reply.byte(1) << 16 |
                                  reply.byte(2) << 8 | reply.byte(3));
  }
}

void ZLT::ReadSerialBcd(const TraceRecord& reply) {
  const auto digits = [&reply](std::size_t first, std::size_t last) {
    std::string text;
    // Each byte gives two digits, high nibble first, so 0x12 becomes 12. The text is ten digits, a
    // dash, four digits, a dash and four digits.
    for (std::size_t i = first; i <= last; ++i) text += platform::formatC("%i%i", reply.byte(i) >> 4, reply.byte(i) & 0x0F);
    return text;
  };
  zlt.serialBcdText = digits(0, 4) + "-" + digits(5, 6) + "-" + digits(7, 8);
}

std::vector<ZLT::Event> ZLT::NewEvents(const TraceRecord& reply, std::int32_t& lastEventCounter) {
  // Byte 0 is the block's running event counter.
  const std::int32_t counter = reply.byte(0);
  std::int32_t count = counter - lastEventCounter;
  // The counter wraps: last 250 and now 3 gives 3 - 250 + 255 = 8 new events; an unchanged counter
  // gives none.
  if (counter < lastEventCounter) count += 255;
  // New events beyond what a block holds are capped at 20.
  count = std::min(count, kMostEventsPerBlock);
  // The counter is stored at once, so the same block read again yields nothing.
  lastEventCounter = counter;
  std::vector<Event> events;
  // Event i is bytes 2i-1 and 2i, returned in block order.
  for (std::int32_t i = 1; i <= count; ++i) events.push_back({reply.byte(2 * i - 1), reply.byte(2 * i)});
  return events;
}

void ZLT::ReadAcceptorEvents(const TraceRecord& reply) {
  const std::vector<Event> events = NewEvents(reply, zlt.lastAcceptorCounter);
  // Acceptor and dispenser events are handled from the last of the block to the first; the order
  // matters for a misroute and its follow-up event.
  std::for_each(events.rbegin(), events.rend(), [this](Event event) { OnAcceptorEvent(event); });
}

void ZLT::ReadDispenserEvents(const TraceRecord& reply) {
  const std::vector<Event> events = NewEvents(reply, zlt.lastDispenserCounter);
  std::for_each(events.rbegin(), events.rend(), [this](Event event) { OnDispenserEvent(event); });
}

void ZLT::ReadSystemEvents(const TraceRecord& reply) {
  // System events are handled in block order.
  for (const Event event : NewEvents(reply, zlt.lastSysCounter)) OnSystemEvent(event);
}

void ZLT::OnSystemEvent(Event event) {
  const auto [a, b] = event;
  // From 128 up, an event goes to the list unless ignored. Below 128, any event other than 0, 0
  // counts as an error through systemErrorCode.
  if (a >= 128) {
    if (b == 0 || !isIgnoredSystemEvent(a, b)) zlt.sysEvents.Add(a, b);
  } else if (a != 0 || b != 0) {
    CountError(systemErrorCode(a, b));
  }
}

void ZLT::OnAcceptorEvent(Event event) {
  const auto [a, b] = event;
  // Events 0x40 to 0x4F are coins accepted on channel a - 0x40; they raise both the final and the
  // added tables.
  if (inRange(a, 0x40, 0x4F)) {
    const std::size_t channel = a - 0x40u;
    ++counterFor(zlt.finalCoins, cct.channelValue[channel], cct.channelName[channel]).count;
    ++counterFor(zlt.addedCoins, cct.channelValue[channel], cct.channelName[channel]).count;
  } else if (a == 0x20) {
    zlt.acceptorEvents.Add(a, b);
    CountError(acceptorFaultCode(b));
  } else if (inRange(a, 0xC0, 0xCF)) {
    CountError(kRejectCoin);
    if (b != 0 && b != 0x80) zlt.acceptorEvents.Add(a, b);
  } else if (inRange(a, 0x80, 0x8F) && b == 0x81) {
    CountError(kRejectInhibited);
  } else if (inRange(a, 0x90, 0x9F)) {
    CountError(kMisroute);
    zlt.misrouteCount = b;
    zlt.misroutePending = true;
  } else if (a == 0x10 && b == 0) {
    CountError(kDeviceReset);
  } else if (inRange(a, 0x70, 0x7F)) {
    if (!zlt.misroutePending) return;
    zlt.misroutePending = false;
    // Recorded 3, then byte B 5, adds 2 unexpected; recorded 5, then 3, adds 2 missed. Without a
    // pending misroute the event is dropped.
    if (zlt.misrouteCount < b) {
      addSaturating(cct.errorCounts[kMisrouteUnexpected], b - zlt.misrouteCount);
    } else {
      addSaturating(cct.errorCounts[kMisrouteMissed], zlt.misrouteCount - b);
    }
  } else if (!isIgnoredAcceptorEvent(a, b)) {
    zlt.acceptorEvents.Add(a, b);
  }
}

void ZLT::OnDispenserEvent(Event event) {
  const auto [a, b] = event;
  if (a == 0 && b == 0) return;
  // A dispense event has low nibble 0, and its hopper is a / 16. For example, a = 0x20, b = 4
  // takes 4 coins of hopper 2's channel out of the final table and adds them to the dispensed
  // table.
  if ((a & 0x0F) == 0 && b > 0) {
    const std::size_t hopper = a / 16u;
    if (hopper >= kHoppers) return;
    const std::uint8_t channel = zlt.hopperChannel[hopper];
    addSaturating(counterFor(zlt.finalCoins, cct.channelValue[channel], cct.channelName[channel]).count, -b);
    addSaturating(counterFor(zlt.dispensedCoins, cct.channelValue[channel], cct.channelName[channel]).count, b);
  } else if (a == 0x2F && b < 16) {
    CountError(kHopperOptoBlocked + b);
  } else {
    zlt.dispenserEvents.Add(a, b);
  }
}

void ZLT::WriteReport() {
  // The output is cleared first, then the sections are written in this order.
  output->Clear();
  WriteIdentity();
  WriteCoinTotals();
  WriteCommands();
  WriteErrors();
  WriteEvents();
  WriteEventList("Sys Events", zlt.sysEvents);
  WriteEventList("Acceptor Events", zlt.acceptorEvents);
  WriteEventList("Dispenser Events", zlt.dispenserEvents);
  WriteCoinLines("Initial Coins...", zlt.initialCoins);
  WriteCoinLines("Coins added ...", zlt.addedCoins);
  WriteCoinLines("Dispensed Coins...", zlt.dispensedCoins);
  WriteCoinLines("Final Coins...", zlt.finalCoins);
  WriteGarbageCount();
}

void ZLT::WriteIdentity() {
  if (!zlt.serialBcdText.empty() || !cct.serialText.empty()) {
    // The BCD serial is used unless it is empty or starts with ten zeros; then the text serial is
    // used, if there is one.
    const bool bcdUnset = zlt.serialBcdText.empty() || zlt.serialBcdText.starts_with("0000000000");
    WriteLine("Serial Number " + (bcdUnset && !cct.serialText.empty() ? cct.serialText : zlt.serialBcdText));
  }
  if (!cct.firmwareText.empty()) WriteLine("Firmware " + cct.firmwareText);
  if (!zlt.bundleText.empty()) WriteLine("BundleVersion " + zlt.bundleText);
  if (zlt.dispenseCount > 0) {
    // The average is the tick total divided by 1000 and then by the count, in whole numbers: 7500
    // ticks over 3 dispenses prints 2.
    WriteLine(platform::formatC("Time Average Dispoensing %lld(%i)",
                                static_cast<long long>(zlt.dispenseTotal / 1000 / zlt.dispenseCount),
                                zlt.dispenseCount));
  }
  if (zlt.cycles > 0) WriteLine(platform::formatC("Cicles %lld", static_cast<long long>(zlt.cycles)));
}

void ZLT::WriteCoinTotals() {
  // The blank lines around the totals are written only when earlier lines exist.
  if (output->LineCount() > 0) WriteLine("");
  const std::int64_t accepted = countTotal(zlt.addedCoins);
  if (accepted > 0) WriteLine(platform::formatC("LOG Total coins accepted %lld", static_cast<long long>(accepted)));
  const std::int64_t dispensed = countTotal(zlt.dispensedCoins);
  if (dispensed > 0) WriteLine(platform::formatC("LOG Total coins dispensed %lld", static_cast<long long>(dispensed)));
  if (output->LineCount() > 0) WriteLine("");
}

void ZLT::WriteCommands() {
  WriteLine("Comandes...");
  // Only the two dispense sub-commands are ever counted in this table.
  for (unsigned subCommand = 1; subCommand < zlt.commandCounts.size(); ++subCommand) {
    if (zlt.commandCounts[subCommand] == 0) continue;
    const char* name = subCommand == kDispenseFromHopper ? "Dispense coins from hopper"
                       : subCommand == kDispenseAmount   ? "Dispense amount"
                                                         : "Unknown command";
    WriteCountLine(zlt.commandCounts[subCommand], name);
  }
}

void ZLT::WriteErrors() {
  WriteLine("");
  WriteLine("Errors...");
  const auto countLine = [this](std::int64_t count, const std::string& text) {
    if (count > 0) WriteCountLine(count, text);
  };
  countLine(cct.timeouts, "Comunication TimeOut");
  countLine(zlt.nacks, "NACK.");
  countLine(zlt.stateCounts[kStateError], "State Error");
  countLine(zlt.stateCounts[kStatePowerDown], "State Power Down");
  // Codes 1 to 251 come in order, then 254; codes 252, 253 and 255 go to the Events section.
  for (unsigned code = 1; code <= 251; ++code) countLine(cct.errorCounts[code], ErrorText(code));
  countLine(cct.errorCounts[kUnknownErrorCode], ErrorText(kUnknownErrorCode));
}

void ZLT::WriteEvents() {
  // The Events section appears only when one of these three counts is non-zero.
  const unsigned events[] = {kRejectCoin, kRejectInhibited, kDeviceReset};
  std::int64_t total = 0;
  for (const unsigned code : events) total += cct.errorCounts[code];
  if (total == 0) return;
  WriteLine("Events...");
  for (const unsigned code : events) {
    if (cct.errorCounts[code] > 0) WriteCountLine(cct.errorCounts[code], ErrorText(code));
  }
}

void ZLT::WriteEventList(const char* title, const EventList& list) {
  if (list.entries().empty()) return;
  WriteLine(title);
  for (const EventEntry& entry : list.entries()) {
    // An entry's two bytes are written as four hex digits.
    WriteLine(platform::formatC("\t 0x%02X%02X\t\t%s", entry.a, entry.b, CountText(entry.count).c_str()));
  }
}

// Coins by value, in the order of the first channel that has the value; a value shared by
// several channels prints once.
void ZLT::WriteCoinLines(const char* title, const CounterTable& table) {
  WriteLine(title);
  std::set<std::int64_t> printed;
  // The channel order decides the output order; the set makes each value print once.
  for (const std::int32_t channelCoin : cct.channelValue) {
    for (const auto& [key, entry] : table) {
      if (entry.value != channelCoin || entry.count <= 0 || !printed.insert(entry.value).second) continue;
      WriteValueLine(entry.count, entry.value, entry.name);
    }
  }
}
