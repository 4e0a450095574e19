#include "suite/devlogs/SCR.h"

#include <limits>
#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/DistinctList.h"
#include "suite/devlogs/SaturatingSum.h"

namespace {

constexpr std::uint8_t kGoodStatus = 5;

// Control bytes without their acknowledge toggle (bit 0).
constexpr std::uint8_t kOmnibus = 0x10;
constexpr std::uint8_t kAuxiliary = 0x30;
constexpr std::uint8_t kExtended = 0x38;

// Extended subtypes.
constexpr std::uint8_t kStartOfNoteCounts = 0x02;
constexpr std::uint8_t kNoteCount = 0x13;
constexpr std::uint8_t kNoteStatus = 0x15;
constexpr std::uint8_t kRecyclerStatus = 0x17;
constexpr std::uint8_t kMissingNotes = 0x1A;

// Auxiliary codes.
constexpr std::uint8_t kDeviceType = 0x04;
constexpr std::uint8_t kSerialNumber = 0x05;
constexpr std::uint8_t kApplicationPart = 0x07;
constexpr std::uint8_t kVariantPart = 0x09;
constexpr std::uint8_t kUsageCounters = 0x0A;

constexpr std::uint8_t kStackerFull = 0xFA;
constexpr std::uint8_t kPowerUp = 0xFB;
constexpr std::uint8_t kBillPathOpened = 0xFC;
constexpr std::uint8_t kMissingNoteReport = 0xFD;

constexpr std::size_t kLongestDeviceText = 49;
constexpr std::size_t kLongestList = 99;
constexpr std::size_t kDescriptorSize = 9;
constexpr std::int64_t kLargestValue = std::numeric_limits<std::int32_t>::max();

const std::map<std::uint8_t, std::string_view> kStatusNames = {
    {kStackerFull, "Stacker Full"},
    {kPowerUp, "PowerUp"},
    {kBillPathOpened, "Bill Path Opened"},
    {kMissingNoteReport, "Missing Note Report"},
};

std::uint8_t controlOf(const TraceRecord& record) { return record.byte(0) & 0xFE; }

bool isSet(std::uint8_t bits, int bit) { return (bits >> bit & 1) != 0; }

// Whether the bit went from clear to set since the last reply; the latch follows the bit.
bool rises(bool& latch, bool bit) {
  const bool rose = bit && !latch;
  latch = bit;
  return rose;
}

// Whether the bit went from set to clear since the last reply; the latch follows the bit.
bool falls(bool& latch, bool bit) {
  const bool fell = !bit && latch;
  latch = bit;
  return fell;
}

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

SCR::SCR(std::string tracePath, AnalysisNotifier* noticeTarget) : EBDS(std::move(tracePath), noticeTarget) { Load(); }

SCR::Note SCR::NoteAt(const TraceRecord& record, std::size_t first) {
  const auto digit = [&record, first](std::size_t index) { return record.byte(first + index) - '0'; };
  for (const std::size_t index : {3, 4, 5, 7, 8}) {
    if (!isDigit(record.byte(first + index))) return {};
  }
  if (record.byte(first) == 0) return {};
  const int exponent = 10 * digit(7) + digit(8);
  std::int64_t value = 100 * (100 * digit(3) + 10 * digit(4) + digit(5));
  for (int i = 0; i < exponent; ++i) {
    if (record.byte(first + 6) == '+') {
      value *= 10;
      if (value > kLargestValue) return {};
    } else {
      value /= 10;
    }
  }
  return {value, record.text(first, 3)};
}

CounterEntry& SCR::NoteIn(CounterTable& table, const Note& note) {
  return currencyCounterFor(table, note.value, note.currency);
}

void SCR::Reset() {
  EBDS::Reset();
  scr = {};
}

void SCR::OnPacket(const TraceRecord& command, const TraceRecord& reply) {
  if (reply.status != kGoodStatus) {
    ++scr.commTimeoutCount;
    return;
  }
  if (controlOf(command) == kAuxiliary) {
    OnAuxiliaryReply(command, reply);
  } else if (controlOf(command) == kExtended) {
    OnExtendedReply(command, reply);
  } else if (controlOf(reply) == kOmnibus) {
    OnStatusReply(reply);
  }
}

void SCR::OnExtendedReply(const TraceRecord& command, const TraceRecord& reply) {
  switch (command.byte(1)) {
    case kStartOfNoteCounts:
      scr.initialWindow = true;
      break;
    case kNoteCount:
      OnNoteCountReply(command, reply);
      break;
    case kNoteStatus:
    case kRecyclerStatus:
      OnStatusReply(reply);
      break;
    case kMissingNotes:
      OnMissingNotes(reply);
      break;
    default:
      break;
  }
}

void SCR::OnStatusReply(const TraceRecord& reply) {
  if (controlOf(reply) == kExtended) {
    OnExtendedStatus(reply);
  } else if (controlOf(reply) == kOmnibus) {
    OnOmnibusStatus(reply);
  }
}

// The note of an extended reply follows its status bytes: it was paid out, stacked into the
// recycler or the cash box, or is in escrow, where it is credited once however many replies
// show it there.
void SCR::OnExtendedStatus(const TraceRecord& reply) {
  if (!reply.holds(2, 8)) return;
  const Note note = NoteAt(reply, 11);
  const std::uint8_t data0 = reply.byte(2);
  if (isSet(reply.byte(9), 0)) {
    --NoteIn(scr.finalNoteMap, note).count;
    ++NoteIn(scr.dispensedNoteMap, note).count;
  }
  if (isSet(data0, 4)) {
    if (isSet(reply.byte(8), 3)) {
      ++NoteIn(scr.finalNoteMap, note).count;
      ++NoteIn(scr.recycledNoteMap, note).count;
    } else {
      ++NoteIn(scr.stackedNoteMap, note).count;
    }
    scr.creditLatch = false;
  }
  if (isSet(data0, 2) && !scr.creditLatch) {
    ++NoteIn(scr.creditedNoteMap, note).count;
    scr.creditLatch = true;
  }
  if (isSet(reply.byte(9), 3)) ++scr.statusCount[kMissingNoteReport - kFirstStatus];
}

// DATA1 and DATA2 of an omnibus reply: rejections count every time, the other states as they
// begin, the open bill path as it closes.
void SCR::OnOmnibusStatus(const TraceRecord& reply) {
  if (!reply.holds(2, 2)) return;
  const std::uint8_t data1 = reply.byte(2);
  const std::uint8_t data2 = reply.byte(3);
  if (isSet(data1, 1)) ++scr.rejectedCount;
  if (rises(scr.jamLatch, isSet(data1, 2))) ++scr.jamCount;
  if (rises(scr.failureLatch, isSet(data2, 2))) ++scr.failureCount;
  if (falls(scr.billPathLatch, isSet(data2, 6))) ++scr.statusCount[kBillPathOpened - kFirstStatus];
  if (rises(scr.powerUpLatch, isSet(data2, 0))) ++scr.statusCount[kPowerUp - kFirstStatus];
  if (rises(scr.stackerFullLatch, isSet(data1, 3))) ++scr.statusCount[kStackerFull - kFirstStatus];
}

// The count of one note type. The first counts after the start command, up to the first
// reply for another type than the one asked, are the initial contents.
void SCR::OnNoteCountReply(const TraceRecord& command, const TraceRecord& reply) {
  if (!command.holds(5, 1) || !reply.holds(10, 3)) return;
  if (command.byte(5) != reply.byte(12)) {
    scr.initialWindow = false;
    return;
  }
  const Note note = NoteAt(reply, 13);
  const std::int64_t count = reply.byte(10);
  NoteIn(scr.finalNoteMap, note).count = count;
  if (scr.initialWindow && count != 0 && !hasCurrencyCounterFor(scr.initialNoteMap, note.value, note.currency)) {
    NoteIn(scr.initialNoteMap, note).count = count;
  }
}

// Notes missing by type 1 to 7, in data bytes 8 to 14.
void SCR::OnMissingNotes(const TraceRecord& reply) {
  for (std::size_t type = 1; type < kNoteTypes && reply.holds(7 + type, 1); ++type) {
    addSaturating(scr.missingNotes[type], reply.byte(7 + type));
  }
}

// A text runs from data byte 1 to a zero byte, its limit or the reply's end.
void SCR::OnAuxiliaryReply(const TraceRecord& command, const TraceRecord& reply) {
  switch (command.byte(3)) {
    case kDeviceType:
      AddToDistinctList(scr.deviceText, reply.text(1, 20), kLongestDeviceText);
      break;
    case kSerialNumber:
      AddToDistinctList(scr.serialList, reply.text(1, 20), kLongestList);
      break;
    case kApplicationPart:
      AddToDistinctList(scr.firmwareList, reply.text(1, 9), kLongestList);
      break;
    case kVariantPart:
      AddToDistinctList(scr.dataBlockText, reply.text(1, 9), kLongestList);
      break;
    case kUsageCounters:
      OnUsageCounters(reply);
      break;
    default:
      break;
  }
}

// Four counters from data byte 49, each eight bytes of one hexadecimal digit, the most
// significant first; a shorter reply sums those it holds whole.
void SCR::OnUsageCounters(const TraceRecord& reply) {
  scr.totalNoteCycles = 0;
  for (std::size_t at = 49; at <= 73 && reply.holds(at, 8); at += 8) {
    std::int64_t counter = 0;
    for (std::size_t i = 0; i < 8; ++i) counter = counter * 16 + reply.byte(at + i);
    addSaturating(scr.totalNoteCycles, counter);
  }
}

void SCR::WriteReport() {
  WriteIdentity();
  WriteEvents();
  WriteLine("");
  WriteNotes("Initial Notes...", scr.initialNoteMap);
  WriteNotes("Recicled Notes...", scr.recycledNoteMap);
  WriteNotes("Stacked Notes...", scr.stackedNoteMap, true);
  WriteNotes("Dispensed Notes...", scr.dispensedNoteMap);
  WriteNotes("Final Notes...", scr.finalNoteMap);
  WriteNotes("Credited Notes...", scr.creditedNoteMap);
  WriteGarbageCount();
}

void SCR::WriteIdentity() {
  output->Clear();
  if (!scr.deviceText.empty()) WriteLine("Device " + scr.deviceText);
  if (!scr.serialList.empty()) WriteLine("Serial Number " + scr.serialList);
  if (!scr.firmwareList.empty()) WriteLine("Firmware " + scr.firmwareList);
  if (!scr.dataBlockText.empty()) WriteLine("DataBlock " + scr.dataBlockText);
  if (scr.totalNoteCycles > 0) {
    WriteLine(platform::formatC("Total Note Cycles %lld", static_cast<long long>(scr.totalNoteCycles)));
  }
  if (output->LineCount() > 0) WriteLine("");
}

// Rejections, with their share of the credited notes, then the errors under a title of their
// own when there are any.
void SCR::WriteEvents() {
  WriteLine("Events...");
  if (scr.rejectedCount > 0) {
    const std::int64_t credited = countTotal(scr.creditedNoteMap);
    WriteCountLine(scr.rejectedCount,
                   credited > 0 ? platform::formatC("Notes rejected (%lld%%) of %lld.",
                                                    static_cast<long long>(scr.rejectedCount * 100 / credited),
                                                    static_cast<long long>(credited))
                                : "Notes rejected.");
  }
  bool titled = false;
  const auto error = [this, &titled](std::int64_t count, const std::string& text) {
    if (count <= 0) return;
    if (!titled) {
      WriteLine("");
      WriteLine("Errors...");
      titled = true;
    }
    WriteCountLine(count, text + ".");
  };
  error(scr.jamCount, "Jammed");
  error(scr.failureCount, "Failures");
  error(scr.commTimeoutCount, "Comunication TimeOut");
  for (std::size_t type = 1; type < kNoteTypes; ++type) {
    error(scr.missingNotes[type], platform::formatC("Type %zu Notes missing", type));
  }
  for (std::size_t i = 0; i < kStatuses; ++i) {
    error(scr.statusCount[i], std::string(kStatusNames.at(static_cast<std::uint8_t>(kFirstStatus + i))));
  }
}

// With `unknownByName`, notes of an unknown value stand as "Unknown" in place of their value.
void SCR::WriteNotes(const char* title, const CounterTable& table, bool unknownByName) {
  WriteLine(title);
  for (const auto& [key, note] : table) {
    if (note.count <= 0) continue;
    if (unknownByName && note.value == 0) {
      WriteCountLine(note.count, "Unknown " + note.name);
    } else {
      WriteValueLine(note.count, note.value, note.name);
    }
  }
}
