/*
 * Analyses an NV11 trace on the SSP base: the constructor calls Load, the On... overrides each
 * read one kind of reply into the nv11 counters or the shared ssp ones, and WriteReport writes
 * them out. Poll replies are split into events by eventSize, and each event may count, or move a
 * note between the float (finalMap), the cash box, the dispensed and the added tables, valued
 * through the channel table built from the setup reply. lastNote carries the note of a credit, jam
 * or fraud event to the later Stacked or Note-to-payout event that stores it. The float starts
 * from the first note-position report, and WriteDeviation balances the value that came in against
 * what is recorded as stored or moved out.
 */
#include "suite/devlogs/NV11.h"

#include <iterator>
#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/DistinctList.h"
#include "suite/devlogs/SaturatingSum.h"

namespace {

// The first four are command codes matched against the command's byte 0; kCannotProcess and
// kMustBeEmptied are the two bytes of the refused Empty reply counted apart; kDisabled is looked
// for as a poll reply's last byte.
constexpr std::uint8_t kSetInhibits = 0x02;
constexpr std::uint8_t kLastRejectCode = 0x17;
constexpr std::uint8_t kNotePositions = 0x41;
constexpr std::uint8_t kEmptyRequest = 0x5C;
constexpr std::uint8_t kCannotProcess = 0xF5;
constexpr std::uint8_t kMustBeEmptied = 4;
constexpr std::uint8_t kDisabled = 232;
// A setup reply with a protocol version below this carries no expanded channel values, so no
// channel table is built from it.
constexpr std::uint8_t kLowestNewProtocol = 6;

// Poll events.
constexpr std::uint8_t kCalibration = 131;
constexpr std::uint8_t kSmartEmptied = 195;
constexpr std::uint8_t kPayoutOutOfService = 198;
constexpr std::uint8_t kNoteToCashBox = 201;
constexpr std::uint8_t kNoteStackedAtReset = 202;
constexpr std::uint8_t kDispensedAtPowerUp = 205;
constexpr std::uint8_t kNoteHeld = 206;
constexpr std::uint8_t kDeviceFull = 207;
constexpr std::uint8_t kPayment = 210;
constexpr std::uint8_t kJammed = 213;
constexpr std::uint8_t kDispensing = 218;
constexpr std::uint8_t kNoteToPayout = 219;
constexpr std::uint8_t kIncompletePayment = 221;
constexpr std::uint8_t kNoteToCashBoxAtReset = 226;
constexpr std::uint8_t kCashBoxRemoved = 227;
constexpr std::uint8_t kCashBoxReplaced = 228;
constexpr std::uint8_t kFraudAttempt = 230;
constexpr std::uint8_t kCashBoxFull = 231;
constexpr std::uint8_t kUnsafeJam = 233;
constexpr std::uint8_t kStacked = 235;
constexpr std::uint8_t kRejected = 236;
constexpr std::uint8_t kCredit = 238;
constexpr std::uint8_t kNoteRead = 239;
constexpr std::uint8_t kReset = 241;

// Every name is padded to fourteen characters, as is the "Unknown" that EventName gives for codes
// not listed.
const std::map<std::uint8_t, std::string_view> kEventNames = {
    {2, "Set Inhibits  "},   {131, "Calibration   "}, {177, "Error Payout  "}, {180, "Smart Emptied "},
    {194, "Emptying      "}, {195, "Emptyed       "}, {198, "Payout Out Ser"}, {201, "Note 2 CashBox"},
    {202, "Note Stk rst  "}, {203, "Note 2 P PwrON"}, {205, "Disp Power-Up "}, {207, "Device Full   "},
    {210, "Payment       "}, {213, "Jammed        "}, {216, "Empty Specific"}, {217, "TimeOut       "},
    {219, "Note 2 Payout "}, {221, "Incomplete Pay"}, {222, "Pay to CashBox"}, {225, "Note bezel RST"},
    {226, "Note 2 CB RST "}, {227, "CashBox Rem.  "}, {228, "CashBox Repla."}, {230, "Fraud Attempt "},
    {231, "CashBox Full  "}, {233, "Unsafe jam    "}, {235, "Stacked       "}, {236, "Rejected      "},
    {238, "Credit        "}, {241, "Reset         "},
};

// Bytes a poll event takes with its code; events not named take one.
std::size_t eventSize(std::uint8_t code) {
  // The size includes the code byte, and OnPollReply steps by it: a six-byte event at offset 1
  // puts the next code at offset 7.
  switch (code) {
    case kCalibration:
    case kNoteToCashBoxAtReset:
    case kFraudAttempt:
    case kCredit:
    case kNoteRead:
      return 2;
    case kNoteToCashBox:
    case kNoteStackedAtReset:
    case kDispensedAtPowerUp:
    case kNoteHeld:
    case kPayment:
    case kJammed:
    case kDispensing:
      return 6;
    case kIncompletePayment:
      return 7;
    default:
      return 1;
  }
}

}  // namespace

// Load is called from NV11's own constructor body, where virtual calls reach NV11's overrides;
// from the base constructor they would reach only SSP's.
NV11::NV11(std::string tracePath, AnalysisNotifier* noticeTarget) : SSP(std::move(tracePath), noticeTarget) { Load(); }

std::string NV11::EventName(std::uint8_t code) const {
  const auto found = kEventNames.find(code);
  return std::string(found != kEventNames.end() ? found->second : "Unknown       ");
}

// Clears the base counters, then every NV11 counter, including the channel table, lastNote and the
// four state flags.
void NV11::Reset() {
  SSP::Reset();
  nv11 = {};
}

void NV11::OnRefusedReply(const TraceRecord& command, const TraceRecord& reply) {
  // Only an Empty command refused with exactly these two bytes is counted here; every other
  // refusal goes to the base.
  if (command.byte(0) == kEmptyRequest && reply.length == 2 && reply.byte(0) == kCannotProcess &&
      reply.byte(1) == kMustBeEmptied) {
    ++nv11.emptyNeeded;
  } else {
    SSP::OnRefusedReply(command, reply);
  }
}

void NV11::OnDeviceReply(const TraceRecord& command, const TraceRecord& reply) {
  // Only three commands get handling here; Set Inhibits is counted under its own code in the
  // shared event counts.
  switch (command.byte(0)) {
    case kSetInhibits:
      ++ssp.eventCount[kSetInhibits];
      break;
    case kLastRejectCode:
      OnRejectReason(reply);
      break;
    case kNotePositions:
      ReadNotePositions(reply);
      break;
    default:
      break;
  }
}

// The setup reply of a note validator: unit type, four firmware characters, country code,
// value multiplier, n channels with their values and security bytes, the real value
// multiplier (24-bit big-endian), the protocol version, and from version 6 on n country codes
// and n expanded channel values (32-bit little-endian).
void NV11::OnSetupReply(const TraceRecord& reply) {
  // Byte 1 is the unit type, so the firmware is the four characters from byte 2; the channel count
  // then sits at byte 12.
  ssp.setupFirmware = reply.text(2, 4);
  const std::size_t channelCount = reply.byte(12);
  // Each channel has one value byte and one security byte: with 4 channels the real multiplier is
  // at 13 + 8 = 21 and the version at 24.
  const std::size_t multiplierAt = 13 + 2 * channelCount;
  const std::uint32_t multiplier = reply.bigEndian(multiplierAt, 3);
  if (reply.byte(multiplierAt + 3) < kLowestNewProtocol) return;
  // Past the multiplier and version (4 bytes) come three-byte country codes per channel: with 4
  // channels the values start at 21 + 4 + 12 = 37, channel i at 37 + 4i.
  const std::size_t valuesAt = multiplierAt + 4 + 3 * channelCount;
  // Stops at the first value the reply does not hold whole, so a short reply describes fewer
  // channels.
  for (std::size_t i = 0; i < channelCount && reply.holds(valuesAt + 4 * i, 4); ++i) {
    // Amounts are 32-bit on the device; a nonsense product wraps as it would there.
    const auto value = static_cast<std::int32_t>(reply.littleEndian(valuesAt + 4 * i, 4) * multiplier);
    // The key is the character whose code is the channel number; Channel finds channel n as the
    // table's n-th entry.
    const std::string key(1, static_cast<char>(i + 1));
    // try_emplace keeps the entry already there for a key, so a later setup reply leaves known
    // channels as they are; the count starts at 0.
    nv11.channels.try_emplace(key, CounterEntry{"", value, 0, key});
  }
}

// Channel `number` (1-based) is the table's entry at that position; a channel the setup reply
// did not describe gets an entry named "CAN" worth its number in cents. Channel 0 names no note.
const CounterEntry* NV11::Channel(std::uint8_t number) {
  if (number == 0) return nullptr;
  // The test is on the table's size: with 3 entries, channels 1 to 3 are found by position and 4
  // upward through the fallback.
  if (nv11.channels.size() < number) return &currencyCounterFor(nv11.channels, number, "CAN");
  return &std::next(nv11.channels.begin(), number - 1)->second;
}

std::optional<NV11::Note> NV11::NoteOfChannel(std::uint8_t number) {
  const CounterEntry* channel = Channel(number);
  // Channel 0 gives no note, so AddNote and MoveNote then do nothing and ValueOf gives 0.
  if (!channel) return std::nullopt;
  return Note{channel->value, channel->name};
}

std::int64_t NV11::ValueOf(const std::optional<Note>& note) { return note ? note->value : 0; }

void NV11::MoveNote(const std::optional<Note>& note, CounterTable& from, CounterTable& to) {
  if (!note) return;
  // The source count is lowered without a floor, so it goes below zero when the note was never
  // recorded there.
  --currencyCounterFor(from, note->value, note->name).count;
  ++currencyCounterFor(to, note->value, note->name).count;
}

void NV11::AddNote(const std::optional<Note>& note, CounterTable& table) {
  if (note) ++currencyCounterFor(table, note->value, note->name).count;
}

// An event cut off by the end of the reply ends the walk unread.
void NV11::OnPollReply(const TraceRecord& reply) {
  // Read once before the walk, so the last byte decides for every event in the reply; events start
  // at byte 1.
  const bool trailingDisabled = reply.byte(reply.length - 1u) == kDisabled;
  for (std::size_t at = 1; at < reply.length;) {
    // E.g. length 8 with a Payment at 1 and Disabled at 7: the walk steps to 7, handles the
    // one-byte Disabled, and 8 ends it.
    const std::size_t size = eventSize(reply.byte(at));
    if (!reply.holds(at, size)) return;
    OnPollEvent(reply, at, trailingDisabled);
    at += size;
  }
}

// Events of one poll reply; a payout or cash-box transfer that the device does not follow
// with "disabled" in the same reply is a second report of one that was counted already.
void NV11::OnPollEvent(const TraceRecord& reply, std::size_t at, bool trailingDisabled) {
  const std::uint8_t code = reply.byte(at);
  // Both channel bytes are read for every event; each case uses only the one its event carries.
  const std::uint8_t channelAfter = reply.byte(at + 1);
  const std::uint8_t secondChannel = reply.byte(at + 2);
  switch (code) {
    case kCalibration:
    case kPayoutOutOfService:
    case kDeviceFull:
    case kCashBoxFull:
      CountEvent(code);
      break;
    case kSmartEmptied:
      // Counts with ssp.storedValue as SumStoredValue leaves it at that moment.
      SumStoredValue();
      CountEvent(code, ssp.storedValue);
      break;
    case kNoteToCashBox:
      // Without a trailing Disabled the transfer is counted as a double and moves no note.
      if (!trailingDisabled) {
        ++nv11.doubleNoteCashBox;
        break;
      }
      OnNoteMoved(code, NoteOfChannel(secondChannel), ssp.cashboxMap);
      // A cash-box transfer during a dispense counts as paid to the stacker; either way the
      // dispense ends.
      if (nv11.dispensing) ++nv11.paidToStacker;
      nv11.dispensing = false;
      break;
    case kNoteStackedAtReset:
      OnNoteMoved(code, NoteOfChannel(secondChannel), ssp.cashboxMap);
      break;
    case kDispensedAtPowerUp:
    case kIncompletePayment:
      // These count with the note's value only; no table changes.
      CountEvent(code, ValueOf(NoteOfChannel(secondChannel)));
      break;
    case kPayment:
      // The note leaves the float for the dispensed notes only when the reply ends with Disabled;
      // the dispense ends either way.
      if (trailingDisabled) {
        OnNoteMoved(code, NoteOfChannel(secondChannel), nv11.dispensedNotes);
      } else {
        ++nv11.doubleDispensed;
      }
      nv11.dispensing = false;
      break;
    case kJammed:
      // Channel 0 keeps the previous lastNote, and the jam then counts with no value.
      if (secondChannel != 0) nv11.lastNote = NoteOfChannel(secondChannel);
      CountEvent(code, secondChannel != 0 ? ValueOf(nv11.lastNote) : 0);
      break;
    case kDispensing:
      // Stays set until a Payment or a confirmed cash-box transfer ends it.
      nv11.dispensing = true;
      break;
    case kNoteToPayout:
      // Note-to-payout stores the last credited note in the float; Stacked stores it in the cash
      // box.
      StoreLastNote(code, ssp.finalMap);
      break;
    case kNoteToCashBoxAtReset:
      CountEvent(code, ValueOf(NoteOfChannel(channelAfter)));
      break;
    case kCashBoxRemoved:
      // Removal counts once until Replaced or Reset clears the flag, however many polls report it.
      if (!nv11.cashBoxRemoved) CountEvent(code);
      nv11.cashBoxRemoved = true;
      break;
    case kCashBoxReplaced:
      CountEvent(code);
      nv11.cashBoxRemoved = false;
      break;
    case kFraudAttempt:
      nv11.lastNote = NoteOfChannel(channelAfter);
      CountEvent(code, ValueOf(nv11.lastNote));
      break;
    case kUnsafeJam:
      // Counted once until a Reset clears the flag.
      if (!nv11.unsafeJam) CountEvent(code);
      nv11.unsafeJam = true;
      break;
    case kStacked:
      StoreLastNote(code, ssp.cashboxMap);
      break;
    case kRejected:
      CountEvent(code);
      // The next Credit sees this flag and counts one credit after a rejection, then clears it.
      nv11.rejected = true;
      break;
    case kCredit:
      // This note is the one a later Stacked or Note-to-payout event stores.
      nv11.lastNote = NoteOfChannel(channelAfter);
      CountEvent(code, ValueOf(nv11.lastNote));
      if (nv11.rejected) ++ssp.creditsAfterReject;
      nv11.rejected = false;
      break;
    case kReset:
      CountEvent(code);
      // Reset clears both once-only flags, so the next removal or unsafe jam counts again.
      nv11.unsafeJam = false;
      nv11.cashBoxRemoved = false;
      break;
    default:
      break;
  }
}

// The note last credited is stored, in the float or in the cash box, and counts as added.
void NV11::StoreLastNote(std::uint8_t code, CounterTable& to) {
  // With no lastNote the event counts with value 0 and no table changes.
  CountEvent(code, ValueOf(nv11.lastNote));
  AddNote(nv11.lastNote, to);
  AddNote(nv11.lastNote, ssp.addedMap);
}

// A note leaves the float for `to`; the event counts with the note's value when it has one.
void NV11::OnNoteMoved(std::uint8_t code, const std::optional<Note>& note, CounterTable& to) {
  MoveNote(note, ssp.finalMap, to);
  // A note worth 0 still moves, but the event is counted only for a positive value.
  if (note && note->value > 0) CountEvent(code, note->value);
}

void NV11::OnSerialReply(const TraceRecord& command, const TraceRecord& reply) {
  const std::string serial = SerialText(reply);
  if (serial.empty()) return;
  // A one-byte command's serial goes to the validator list, any longer command's to the payout
  // list; empty serials are dropped.
  AddToDistinctList(command.length == 1 ? ssp.serialList : nv11.payoutSerialList, serial, kLongestList);
}

void NV11::OnRevisionReply(const TraceRecord& reply) {
  // Both revisions come from one reply, at offsets 2 and 5.
  SetRevision(ssp.hardwareRevision, reply, 2);
  SetRevision(nv11.noteFloatRevision, reply, 5);
}

// Five cycle counters; a shorter reply sums those it holds whole.
void NV11::OnCountersReply(const TraceRecord& reply) {
  // Zeroed first, so only the last counters reply is reported.
  nv11.totalCycles = 0;
  // Counters sit at 2, 6, 10, 14 and 18; e.g. a reply of length 12 sums the two at 2 and 6, since
  // the one at 10 would need byte 13.
  for (std::size_t at = 2; at <= 18 && reply.holds(at, 4); at += 4) {
    addSaturating(nv11.totalCycles, reply.littleEndian(at, 4));
  }
}

// The notes of the float at the first position report: a count, then a channel per note.
void NV11::ReadNotePositions(const TraceRecord& reply) {
  // Only the first report fills the initial and final tables; after it the float changes through
  // poll events alone.
  if (!ssp.initialMap.empty()) return;
  const std::size_t count = reply.byte(1);
  // Stops at the count or the reply's end; channel 0 adds nothing, and each note's value goes into
  // the initial total WriteDeviation starts from.
  for (std::size_t i = 0; i < count && reply.holds(2 + i, 1); ++i) {
    const std::optional<Note> note = NoteOfChannel(reply.byte(2 + i));
    AddNote(note, ssp.initialMap);
    AddNote(note, ssp.finalMap);
    if (note) addSaturating(ssp.initialValue, note->value);
  }
}

void NV11::WriteReport() {
  WriteIdentity();
  WriteErrors();
  WriteEvents();
  WriteDenominations("Initial Notes...", ssp.initialMap);
  WriteDenominations("Final Notes...", ssp.finalMap);
  WriteDenominations("Inserted Notes...", ssp.addedMap);
  WriteDenominations("Dispensed Notes...", nv11.dispensedNotes);
  WriteDenominations("CashBox Notes...", ssp.cashboxMap);
  WriteDeviation();
  WriteGarbageCount();
}

void NV11::WriteIdentity() {
  WriteSerialLine();
  if (!nv11.payoutSerialList.empty()) WriteLine("Serial Number Payout " + nv11.payoutSerialList);
  WriteVersionsLine();
  if (!ssp.hardwareRevision.empty()) WriteLine("Build Revision NV11ST " + ssp.hardwareRevision);
  if (!nv11.noteFloatRevision.empty()) WriteLine("Build Revision Note Float " + nv11.noteFloatRevision);
  // Shown only when positive, so a trace without a counters reply leaves it out.
  if (nv11.totalCycles > 0) WriteLine(platform::formatC("Total Cicles %lld", static_cast<long long>(nv11.totalCycles)));
  // A blank separator follows only when the sink already holds a line.
  if (output->LineCount() > 0) WriteLine(" ");
}

void NV11::WriteErrors() {
  WriteLine("Errors...");
  if (ssp.timeoutCount > 0) WriteLine(platform::formatC("\tTimeOuts %s", CountText(ssp.timeoutCount).c_str()));
  if (nv11.emptyNeeded != 0) WriteLine(platform::formatC("\t%s Empty needed", CountText(nv11.emptyNeeded).c_str()));
  WriteRejectReasons();
  // Each reply code with a non-zero count gets a line with the code as two hex digits.
  for (std::size_t code = 0; code < ssp.replyCodeCount.size(); ++code) {
    if (ssp.replyCodeCount[code] > 0) {
      WriteLine(platform::formatC("%s (0x%02zx)", CountText(ssp.replyCodeCount[code]).c_str(), code));
    }
  }
  if (nv11.paidToStacker > 0) WriteLine(CountText(nv11.paidToStacker) + " (Pay2Stack)");
  if (nv11.doubleDispensed > 0) {
    WriteLine(platform::formatC("\t%s Double Dispensed", CountText(nv11.doubleDispensed).c_str()));
  }
  if (nv11.doubleNoteCashBox > 0) {
    WriteLine(platform::formatC("\t%s Double Note CB", CountText(nv11.doubleNoteCashBox).c_str()));
  }
}

// What left the float without a record of where it went: zero when every note is accounted for.
void NV11::WriteDeviation() {
  WriteLine("");
  // Recomputed first so the balance uses the float's end state.
  SumStoredValue();
  const auto& moved = ssp.eventAmount;
  // What came in (initial float and credits) less what is accounted for (stored, stacked, paid
  // out, sent to the cash box at or after reset); e.g. 1000 + 500 against 1200 stored and 300 paid
  // gives 0.
  const std::int64_t deviation =
      saturatingBalance({ssp.initialValue, moved[kCredit]}, {ssp.storedValue, moved[kStacked], moved[kPayment],
                                                             moved[kNoteStackedAtReset], moved[kNoteToCashBox]});
  WriteLine(platform::formatC("\tDeviation %s", AmountText(deviation, 9).c_str()));
}
