#include "suite/devlogs/SmartPayout.h"

#include <limits>
#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/DistinctList.h"
#include "suite/devlogs/SaturatingSum.h"

namespace {

// Commands.
constexpr std::uint8_t kLastRejectCode = 0x17;
constexpr std::uint8_t kAllLevels = 0x22;
constexpr std::uint8_t kTypeQuery = 0x30;
constexpr std::uint8_t kPayout = 0x33;
constexpr std::uint8_t kDenominationLevel = 0x35;
constexpr std::uint8_t kPayoutByDenomination = 0x46;
constexpr std::uint8_t kEnablePayout = 0x5C;
constexpr std::uint8_t kPayoutErrorQuery = 0x6C;

constexpr std::uint8_t kTypeQueryGroup = 0x05;
constexpr std::uint8_t kDatasetType = 0x16;
constexpr std::uint8_t kPayoutModuleErrors = 4;

// Poll events.
constexpr std::uint8_t kCalibration = 0x83;
constexpr std::uint8_t kCashboxValueZero = 0xB0;
constexpr std::uint8_t kErrorPayout = 0xB1;
constexpr std::uint8_t kSmartEmptied = 0xB4;
constexpr std::uint8_t kNoteToCashbox = 0xC9;
constexpr std::uint8_t kNoteToCashboxAtReset = 0xCA;
constexpr std::uint8_t kNoteToPayoutAtPowerUp = 0xCB;
constexpr std::uint8_t kNoteHeldInBezel = 0xCE;
constexpr std::uint8_t kDispensed = 0xD2;
constexpr std::uint8_t kJammed = 0xD5;
constexpr std::uint8_t kEmptySpecific = 0xD8;
constexpr std::uint8_t kTimeOut = 0xD9;
constexpr std::uint8_t kDispensing = 0xDA;
constexpr std::uint8_t kNoteStored = 0xDB;
constexpr std::uint8_t kIncompletePayment = 0xDC;
constexpr std::uint8_t kNoteClearedFromFront = 0xE1;
constexpr std::uint8_t kNoteClearedToCashbox = 0xE2;
constexpr std::uint8_t kCashboxRemoved = 0xE3;
constexpr std::uint8_t kCashboxReplaced = 0xE4;
constexpr std::uint8_t kFraudAttempt = 0xE6;
constexpr std::uint8_t kCashboxFull = 0xE7;
constexpr std::uint8_t kUnsafeJam = 0xE9;
constexpr std::uint8_t kStacked = 0xEB;
constexpr std::uint8_t kRejected = 0xEC;
constexpr std::uint8_t kCredit = 0xEE;
constexpr std::uint8_t kNoteRead = 0xEF;
constexpr std::uint8_t kReset = 0xF1;

constexpr std::size_t kLongestSerial = 9;
constexpr std::size_t kValueEntrySize = 7;  // a 32-bit value and a currency
constexpr std::size_t kLevelEntrySize = 9;  // a 16-bit level, a 32-bit value and a currency
constexpr int kTimeWidth = 13;
constexpr std::int64_t kLargestValue = std::numeric_limits<std::int32_t>::max();

const std::map<std::uint8_t, std::string_view> kEventNames = {
    {kEnablePayout, "Enable Payout "},
    {kCalibration, "Calibration   "},
    {kCashboxValueZero, "Notes CB Val 0"},
    {kErrorPayout, "Error Payout  "},
    {kSmartEmptied, "Smart Emptied "},
    {kNoteToCashbox, "Note 2 CashBox"},
    {kNoteToCashboxAtReset, "Note 2 CB RST "},
    {kNoteToPayoutAtPowerUp, "Note 2 P PwrON"},
    {kDispensed, "Payments      "},
    {kJammed, "Jammed        "},
    {kEmptySpecific, "Empty Specific"},
    {kTimeOut, "TimeOut       "},
    {kNoteStored, "Note 2 Payout "},
    {kIncompletePayment, "Incomplete Pay"},
    {0xDE, "Sent 2 CashBox"},
    {kNoteClearedFromFront, "Note bezel RST"},
    {kNoteClearedToCashbox, "Note 2 CB RST "},
    {kCashboxRemoved, "CashBox Rem.  "},
    {kCashboxReplaced, "CashBox Repla."},
    {kFraudAttempt, "Fraud Attempt "},
    {kCashboxFull, "CashBox Full  "},
    {kUnsafeJam, "Unsafe jam    "},
    {kStacked, "Stacked       "},
    {kRejected, "Rejected      "},
    {kCredit, "Credit        "},
    {kReset, "Reset         "},
};

// By the low four bits of a reply code other than OK.
const std::map<std::size_t, std::string_view> kReplyCodeTexts = {
    {2, "Command not known "}, {3, "Wrong num parameters"},
    {4, "Parameters"},         {5, "Command can not be processed"},
    {6, "Software error"},     {8, "Fail"},
    {10, "Key not set"},
};

constexpr std::array<std::string_view, 7> kPayoutErrorTexts = {
    "Payout Diverter Error",
    "Power Supply Error",
    "Firmware Error",
    "Error possibly in Cashbox",
    "Error possibly in Validator Head",
    "Error possibly in Payout Module",
    "Error possibly in Bezel",
};

// n below is the entry count that follows an event's code: entries of a value and a
// currency. Events not named are their code alone.
PollEventExtent extentOf(const TraceRecord& reply, std::size_t at) {
  const std::size_t entries = kValueEntrySize * reply.byte(at + 1);
  switch (reply.byte(at)) {
    case kCalibration:
    case kTimeOut:  // reads its own value further on, when the reply holds it
      return {2, 1};
    case kNoteClearedFromFront:
    case kNoteClearedToCashbox:
    case kFraudAttempt:
    case kCredit:  // a channel
      return {2, 2};
    case kCashboxValueZero:
    case kNoteHeldInBezel:
    case kNoteRead:
      return {8, 1};
    case kNoteToCashbox:
    case kNoteToCashboxAtReset:
    case kNoteToPayoutAtPowerUp:  // a value and a currency
      return {8, 8};
    case kErrorPayout:  // a value after one byte
      return {10, 6};
    case kIncompletePayment:  // a value first
      return {13, 5};
    case 0xB3:
    case 0xD7:
    case kSmartEmptied:
    case kDispensing:
      return {2 + entries, 1};
    case kDispensed:
    case kJammed:
    case kEmptySpecific:
      return {2 + entries, 2 + entries};
    default:
      return {1, 1};
  }
}

// The sum of the values of an event's entries, which follow its entry count.
std::int64_t valuesOfEvent(const TraceRecord& reply, std::size_t at) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < reply.byte(at + 1); ++i) {
    addSaturating(total, static_cast<std::int32_t>(reply.littleEndian(at + 2 + kValueEntrySize * i, 4)));
  }
  return total;
}

}  // namespace

SmartPayout::SmartPayout(std::string tracePath, AnalysisNotifier* noticeTarget)
    : SSP(std::move(tracePath), noticeTarget) {
  Load();
}

std::array<SSP::Denomination, SmartPayout::kChannels> SmartPayout::PlaceholderChannels() {
  std::array<Denomination, kChannels> channels;
  for (std::size_t i = 0; i < kChannels; ++i) channels[i] = {static_cast<std::int64_t>(i), "CAN"};
  return channels;
}

bool SmartPayout::IsChannel(std::size_t channel) { return channel >= 1 && channel < kChannels; }

std::string SmartPayout::EventName(std::uint8_t code) const {
  const auto found = kEventNames.find(code);
  return std::string(found != kEventNames.end() ? found->second : "UnKnown       ");
}

void SmartPayout::Reset() {
  SSP::Reset();
  payout = {};
}

void SmartPayout::OnDeviceReply(const TraceRecord& command, const TraceRecord& reply) {
  switch (command.byte(0)) {
    case kLastRejectCode:
      OnRejectReason(reply);
      break;
    case kAllLevels:
      OnAllLevelsReply(reply);
      break;
    case kTypeQuery:
      if (command.byte(1) == kTypeQueryGroup && command.byte(2) == kDatasetType) AddDatasetText(reply);
      break;
    case kPayout:
    case kPayoutByDenomination:
      payout.payStartTicks = reply.ticks;
      break;
    case kDenominationLevel:
      OnLevelReply(command, reply);
      break;
    case kEnablePayout:
      CountEvent(kEnablePayout);
      break;
    case kPayoutErrorQuery:
      OnPayoutErrors(command, reply);
      break;
    default:
      break;
  }
}

// The payout module's error bits: cash box, validator head, payout module, bezel.
void SmartPayout::OnPayoutErrors(const TraceRecord& command, const TraceRecord& reply) {
  if (command.byte(1) != kPayoutModuleErrors || !reply.holds(1, 2) || reply.byte(1) != 0) return;
  for (std::size_t bit = 0; bit < 4; ++bit) {
    if (reply.byte(2) & (1u << bit)) ++payout.payoutErrorCount[3 + bit];
  }
}

// The payment is timed by what the reply showed, also when an event cut short ends it.
void SmartPayout::OnPollReply(const TraceRecord& reply) {
  PollMarks marks;
  for (std::size_t at = 1; at < reply.length;) {
    const PollEventExtent extent = extentOf(reply, at);
    if (!reply.holds(at, extent.read)) break;
    OnPollEvent(reply, at, marks);
    at += extent.size;
  }
  TakePaymentTime(reply, marks);
}

void SmartPayout::OnPollEvent(const TraceRecord& reply, std::size_t at, PollMarks& marks) {
  const std::uint8_t code = reply.byte(at);
  const Denomination note = DenominationAt(reply, at + 1);
  switch (code) {
    case kCalibration:
    case kCashboxFull:
    case kUnsafeJam:
      CountEvent(code);
      break;
    case kErrorPayout:
      CountEvent(code, DenominationAt(reply, at + 2).value);
      break;
    case kSmartEmptied:
      SumStoredValue();
      CountEvent(code, ssp.storedValue);
      for (auto& [key, entry] : ssp.finalMap) entry.count = 0;
      break;
    case kNoteToCashbox:
      if (note.value > 0) {
        CountEvent(code, note.value);
        AddToCashbox(note);
      } else {
        ++ssp.eventCount[kCashboxValueZero];
      }
      break;
    case kNoteToCashboxAtReset:
      if (note.value > 0) CountEvent(code, note.value);
      break;
    case kNoteToPayoutAtPowerUp:
      CountEvent(code, note.value);
      break;
    case kNoteHeldInBezel:
      marks.bezelHeld = true;
      break;
    case kDispensed:
    case kEmptySpecific:
      if (const std::int64_t total = valuesOfEvent(reply, at); total > 0) CountEvent(code, total);
      break;
    case kJammed:
      OnJam(reply, at);
      break;
    case kTimeOut: {
      // The count, times the value that stands two bytes further on.
      const std::int64_t notes = reply.byte(at + 1);
      if (notes == 0 || !reply.holds(at + 4, 4)) break;
      const std::int64_t value = notes * static_cast<std::int32_t>(reply.littleEndian(at + 4, 4));
      if (value > 0) CountEvent(code, value);
      break;
    }
    case kDispensing:
      marks.dispensing = true;
      break;
    case kNoteStored:
      CountEvent(code, payout.current.value);
      OnNoteStored(payout.current);
      if (TakeAcceptTime(payout.recyclerTimes, reply)) payout.notesInRecycler = countTotal(ssp.finalMap);
      break;
    case kIncompletePayment:
      if (payout.incompleteSkip) {
        payout.incompleteSkip = false;
      } else {
        CountEvent(code, note.value);
      }
      break;
    case kNoteClearedFromFront:
    case kNoteClearedToCashbox:
      if (IsChannel(reply.byte(at + 1))) CountEvent(code, payout.channels[reply.byte(at + 1)].value);
      break;
    case kCashboxRemoved:
      if (!payout.cashboxRemovedLatch) CountEvent(code);
      payout.cashboxRemovedLatch = true;
      break;
    case kCashboxReplaced:
      CountEvent(code);
      payout.cashboxRemovedLatch = false;
      break;
    case kFraudAttempt:
    case kCredit:
      OnCredit(code, reply.byte(at + 1));
      break;
    case kStacked:
      CountEvent(code, payout.current.value);
      AddToCashbox(payout.current);
      AddInserted(payout.current);
      TakeAcceptTime(payout.cashboxTimes, reply);
      break;
    case kRejected:
      OnNoteRejected();
      break;
    case kNoteRead:
      OnNoteRead(reply);
      break;
    case kReset:
      CountEvent(code);
      payout.jamLatch = false;
      payout.cashboxRemovedLatch = false;
      payout.readTicks = 0;
      payout.pendingReads.clear();
      break;
    default:
      break;
  }
}

// A credited note, or one in a fraud attempt, is the note the next store or stack moves.
void SmartPayout::OnCredit(std::uint8_t code, std::uint8_t channel) {
  if (!IsChannel(channel)) return;
  payout.current = payout.channels[channel];
  CountEvent(code, payout.current.value);
  if (payout.rejectPending) ++ssp.creditsAfterReject;
  payout.rejectPending = false;
}

// A note is being read: its read starts the time it takes to the recycler or the cash box.
void SmartPayout::OnNoteRead(const TraceRecord& reply) {
  if (payout.readTicks != 0) return;
  payout.readTicks = reply.ticks;
  payout.pendingReads.push_back(payout.readTicks);
}

void SmartPayout::OnNoteRejected() {
  CountEvent(kRejected);
  payout.rejectPending = true;
  payout.readTicks = 0;
  if (!payout.pendingReads.empty()) payout.pendingReads.pop_back();
}

// The oldest note read and not yet stored or stacked is the one that arrived.
bool SmartPayout::TakeAcceptTime(TimeStats& times, const TraceRecord& reply) {
  payout.readTicks = 0;
  if (payout.pendingReads.empty()) return false;
  const bool longest = times.Add(reply.ticks - payout.pendingReads.front(), FormatTime(reply));
  payout.pendingReads.pop_front();
  return longest;
}

// A payment is timed from the pay command, or from the customer taking the previous note, to
// the next note shown in the bezel.
void SmartPayout::TakePaymentTime(const TraceRecord& reply, const PollMarks& marks) {
  if (marks.dispensing && marks.bezelHeld && !payout.bezelHeld) {
    payout.payTimes.Add(reply.ticks - payout.payStartTicks, FormatTime(reply));
  } else if (marks.dispensing && !marks.bezelHeld && payout.bezelHeld) {
    payout.payStartTicks = reply.ticks;
  }
  payout.bezelHeld = marks.bezelHeld;
}

// The notes a jam holds leave the recycler; a jam counts once until a reset event.
void SmartPayout::OnJam(const TraceRecord& reply, std::size_t at) {
  if (payout.jamLatch) return;
  payout.jamLatch = true;
  payout.incompleteSkip = true;
  for (std::size_t i = 0; i < reply.byte(at + 1); ++i) {
    const Denomination note = DenominationAt(reply, at + 2 + kValueEntrySize * i);
    if (note.value != 0 && hasCurrencyCounterFor(ssp.finalMap, note.value, note.currency)) {
      --currencyCounterFor(ssp.finalMap, note.value, note.currency).count;
    }
  }
  CountEvent(kJammed, valuesOfEvent(reply, at));
}

void SmartPayout::AddToCashbox(const Denomination& note) {
  ++currencyCounterFor(ssp.cashboxMap, note.value, note.currency).count;
}

void SmartPayout::AddInserted(const Denomination& note) {
  ++currencyCounterFor(ssp.addedMap, note.value, note.currency).count;
}

void SmartPayout::OnNoteStored(const Denomination& note) {
  AddInserted(note);
  ++currencyCounterFor(ssp.finalMap, note.value, note.currency).count;
  SumStoredValue();
}

// Unit type, firmware, country, value multiplier, n channels (their values and security
// bytes), the real value multiplier (24-bit big-endian), the protocol version, then n
// currencies and n 32-bit values. Only channels 1 to 23 are kept, and only those the reply
// holds whole; a channel worth more than a 32-bit amount keeps its placeholder.
void SmartPayout::OnSetupReply(const TraceRecord& reply) {
  ssp.setupFirmware = reply.text(2, 4);
  if (payout.channelsFixed) return;
  const std::size_t channelCount = reply.byte(12);
  const std::size_t multiplierAt = 13 + 2 * channelCount;
  if (reply.holds(multiplierAt, 3)) {
    const std::int64_t multiplier = reply.bigEndian(multiplierAt, 3);
    for (std::size_t c = 1; c <= channelCount && IsChannel(c); ++c) {
      const std::size_t currencyAt = 17 + 2 * channelCount + 3 * (c - 1);
      const std::size_t valueAt = 17 + 5 * channelCount + 4 * (c - 1);
      if (!reply.holds(currencyAt, 3) || !reply.holds(valueAt, 4)) break;
      const std::int64_t value = reply.littleEndian(valueAt, 4) * multiplier;
      if (value <= kLargestValue) payout.channels[c] = {value, reply.text(currencyAt, 3)};
    }
  }
  FixChannelKeys();
}

// A count of entries, then per entry the level and the denomination; before the device has
// described its channels, entry n also describes channel n.
void SmartPayout::OnAllLevelsReply(const TraceRecord& reply) {
  const std::size_t entries = reply.byte(1);
  for (std::size_t c = 1, at = 2; c <= entries && reply.holds(at, kLevelEntrySize); ++c, at += kLevelEntrySize) {
    const Denomination note = DenominationAt(reply, at + 2);
    if (!payout.channelsFixed && IsChannel(c)) payout.channels[c] = note;
    RecordLevel(note, reply.littleEndian(at, 2));
  }
  if (!payout.channelsFixed) FixChannelKeys();
}

void SmartPayout::OnLevelReply(const TraceRecord& command, const TraceRecord& reply) {
  if (!command.holds(1, 7) || !reply.holds(1, 2)) return;
  RecordLevel(DenominationAt(command, 1), reply.littleEndian(1, 2));
}

// Notes counted before the device described its channels stand under the placeholder key of
// their channel (its number and "CAN"); they move to the channel's real key, and the credit
// sum, which took the channel number as the value, is corrected.
void SmartPayout::FixChannelKeys() {
  for (std::size_t c = 1; c < kChannels; ++c) MovePlaceholder(ssp.addedMap, c, true);
  for (std::size_t c = 1; c < kChannels; ++c) MovePlaceholder(ssp.finalMap, c, false);
  payout.channelsFixed = true;
}

// A channel the device described with its placeholder's own value and currency stays put.
void SmartPayout::MovePlaceholder(CounterTable& table, std::size_t channel, bool correctsCredits) {
  CounterEntry placeholder{"CAN", static_cast<std::int64_t>(channel), 0, {}};
  const auto found = table.find(makeCurrencyCounterKey(placeholder));
  if (found == table.end()) return;
  const Denomination& real = payout.channels[channel];
  CounterEntry& moved = currencyCounterFor(table, real.value, real.currency);
  if (&moved == &found->second) return;
  const std::int64_t count = found->second.count;
  addSaturating(moved.count, count);
  if (correctsCredits) {
    addSaturating(ssp.eventAmount[kCredit], saturatingProduct(real.value - placeholder.value, count));
  }
  table.erase(found);
}

void SmartPayout::OnSerialReply(const TraceRecord& command, const TraceRecord& reply) {
  std::string* list = nullptr;
  if (command.length == 1) {
    list = &ssp.serialList;
  } else if (command.byte(1) == 1) {
    list = &payout.payoutSerialList;
  } else if (command.byte(1) == 3) {
    list = &payout.bnfSerialList;
  }
  const std::string serial = SerialText(reply);
  if (list && !serial.empty()) AddToDistinctList(*list, serial.substr(0, kLongestSerial), kLongestList);
}

void SmartPayout::OnRevisionReply(const TraceRecord& reply) {
  SetRevision(ssp.hardwareRevision, reply, 2);
  SetRevision(payout.payoutRevision, reply, 5);
}

// Five cycle counters; a shorter reply sums those it holds whole. Only the first reply with
// cycles counts.
void SmartPayout::OnCountersReply(const TraceRecord& reply) {
  if (payout.totalCycles != 0) return;
  for (std::size_t at = 2; at <= 18 && reply.holds(at, 4); at += 4) {
    addSaturating(payout.totalCycles, reply.littleEndian(at, 4));
  }
}

// What the notes in the recycler should be worth, less what they are worth: zero while every
// note is accounted for.
std::int64_t SmartPayout::Deviation() {
  SumStoredValue();
  const auto& moved = ssp.eventAmount;
  return saturatingBalance({ssp.initialValue, moved[kCredit], moved[kFraudAttempt]},
                           {ssp.storedValue, moved[kStacked], moved[kIncompletePayment], moved[kDispensed],
                            moved[kNoteToCashbox], moved[kErrorPayout]});
}

void SmartPayout::WriteReport() {
  WriteIdentity();
  WriteErrors();
  WriteEvents();
  WriteTimes("Accept to recycler Times...", payout.recyclerTimes, true);
  WriteTimes("Accept to CashBox Times...", payout.cashboxTimes, false);
  WriteTimes("Pay note Times...", payout.payTimes, false);
  WriteDenominations("Initial Notes...", ssp.initialMap);
  WriteDenominations("Final Notes...", ssp.finalMap);
  WriteDenominations("Inserted Notes...", ssp.addedMap);
  WriteDenominations("CashBox Notes...", ssp.cashboxMap);
  WriteLine("");
  WriteLine("\tDeviation " + AmountText(Deviation(), 9));
  WriteGarbageCount();
}

void SmartPayout::WriteIdentity() {
  output->Clear();
  WriteSerialLine();
  if (!payout.payoutSerialList.empty()) WriteLine("Serial Number Payout " + payout.payoutSerialList);
  if (!payout.bnfSerialList.empty()) WriteLine("Serial Number BNF " + payout.bnfSerialList);
  WriteVersionsLine();
  if (!ssp.hardwareRevision.empty()) {
    WriteLine("Build Revision NV200 " + ssp.hardwareRevision);
    if (!payout.payoutRevision.empty()) WriteLine("Build Revision Payout " + payout.payoutRevision);
  }
  if (payout.totalCycles > 0) {
    WriteLine(platform::formatC("Total Cicles %lld", static_cast<long long>(payout.totalCycles)));
  }
  if (output->LineCount() > 0) WriteLine(" ");
}

void SmartPayout::WriteErrors() {
  WriteLine("Errors...");
  if (ssp.timeoutCount > 0) WriteLine(platform::formatC("TimeOuts %lld", static_cast<long long>(ssp.timeoutCount)));
  WriteRejectReasons();
  for (std::size_t code = 0; code < ssp.replyCodeCount.size(); ++code) {
    if (ssp.replyCodeCount[code] <= 0) continue;
    const auto text = kReplyCodeTexts.find(code);
    WriteLine(platform::formatC("%s %s\t(0xF%zx)", CountText(ssp.replyCodeCount[code]).c_str(),
                                std::string(text != kReplyCodeTexts.end() ? text->second : "UnKnown").c_str(), code));
  }
  for (std::size_t error = 0; error < kPayoutErrors; ++error) {
    if (payout.payoutErrorCount[error] <= 0) continue;
    WriteLine(CountText(payout.payoutErrorCount[error]) + " " + std::string(kPayoutErrorTexts[error]));
  }
}

void SmartPayout::WriteTimes(const char* title, const TimeStats& times, bool withNotesInRecycler) {
  if (times.count <= 0) return;
  WriteLine("");
  WriteLine(title);
  WriteLine(platform::formatC("     Avg\t%ss (%lld)", SecondsText(times.Average(), kTimeWidth).c_str(),
                              static_cast<long long>(times.count)));
  WriteLine(platform::formatC("     Max\t%ss", SecondsText(times.max, kTimeWidth).c_str()));
  if (withNotesInRecycler) {
    WriteLine(platform::formatC("     Notes in recycler:\t%lld", static_cast<long long>(payout.notesInRecycler)));
  }
  WriteLine("     Time:\t\t" + times.maxTime);
}
