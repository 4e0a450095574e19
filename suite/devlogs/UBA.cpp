/*
 * Turns a trace of a UBA note acceptor's ID003 exchange into a report. OnPacket takes a command
 * with its reply. A run of bad-status replies counts as one time-out; a good reply goes to a
 * handler chosen by the command's first byte. The handlers fill the `uba` counters: version texts,
 * state counts, the currency table, box denominations and levels, and note tables keyed by
 * denomination numbers 1 to 16 derived from escrow codes. A note counted before the currency
 * assignment reply is valued by its placeholder entry. Reset clears every counter, and WriteReport
 * reads them section by section.
 */
#include "suite/devlogs/UBA.h"

#include <limits>
#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/SaturatingSum.h"

namespace {

// A reply whose status is not 6 did not arrive and counts toward a time-out run.
constexpr std::uint8_t kGoodStatus = 6;
constexpr std::size_t kLongestText = 99;
// A note value above the 32-bit signed maximum is dropped; the value is kept in 64 bits so that
// the multiplying in OnCurrencyAssignment stops before it can overflow.
constexpr std::int64_t kLargestValue = std::numeric_limits<std::int32_t>::max();

// Commands.
constexpr std::uint8_t kStatusRequest = 0x11;
constexpr std::uint8_t kVersionRequest = 0x88;
constexpr std::uint8_t kCurrencyAssignment = 0x8A;
constexpr std::uint8_t kBootVersionRequest = 0x91;
// An extension command carries a recycler command when its byte 1 is kRecycler; its byte 2 then
// names the recycler command.
constexpr std::uint8_t kExtension = 0xF0;
constexpr std::uint8_t kRecycler = 0x20;

// Recycler commands (command data byte 2).
constexpr std::uint8_t kPayOutFromBox = 0x4A;
constexpr std::uint8_t kBoxDenominations = 0x90;
constexpr std::uint8_t kRecyclerVersion = 0x93;
constexpr std::uint8_t kRecyclerCounters = 0xA0;
constexpr std::uint8_t kBoxLevels = 0xA2;

// States.
constexpr std::uint8_t kEscrow = 0x13;
constexpr std::uint8_t kVendValid = 0x15;
constexpr std::uint8_t kStacked = 0x16;
constexpr std::uint8_t kCollected = 0x22;
constexpr std::uint8_t kPayValid = 0x23;
constexpr std::uint8_t kFirstErrorState = 0x41;
constexpr std::uint8_t kLastErrorState = 0x4F;

// Escrow codes 0x61 to 0x70 become denomination numbers 1 to 16 by subtracting 0x60, e.g. 0x63
// gives denomination 3.
constexpr std::uint8_t kFirstEscrowCode = 0x61;
constexpr std::uint8_t kLastEscrowCode = 0x70;
// The only country code written as EUR; any other is written as UNKNOWN with its two hex digits.
constexpr std::uint8_t kEuro = 0xE0;
// A currency assignment reply holds at most this many four-byte entries.
constexpr std::size_t kCurrencyEntries = 8;

// Report names of state codes for StatusName; a code not listed is written in hex.
const std::map<std::uint8_t, std::string_view> kStatusNames = {
    {0x11, "Enable (IDLING)"},
    {0x12, "Accepting"},
    {0x13, "Escrow"},
    {0x14, "Stacking"},
    {0x15, "Vend Valid"},
    {0x16, "Stacked"},
    {0x17, "Rejecting"},
    {0x18, "Returning"},
    {0x19, "Holding"},
    {0x1A, "Disabled (Inhibit)"},
    {0x1B, "Initialize"},
    {0x20, "Paying"},
    {0x21, "Collecting"},
    {0x22, "Collected"},
    {0x23, "Pay Valid"},
    {0x24, "Pay Stay"},
    {0x26, "Return Pay Out Note"},
    {0x40, "Power Up"},
    {0x41, "Power Up With Bill In Acceptor"},
    {0x42, "Power Up With Bill In Stacker"},
    {0x43, "Stacker Full"},
    {0x44, "Stacker Open"},
    {0x45, "Jam in Acceptor"},
    {0x46, "Jam In Stacker"},
    {0x47, "Pause"},
    {0x48, "Cheated"},
    {0x49, "Failure"},
    {0x4A, "Communication Error"},
    {0x4C, "Recycler Error"},
};

// A box's denomination mask: one bit of denominations 1 to 7, anything else 8.
std::uint8_t denominationOfMask(std::uint8_t mask) {
  // Only a mask with exactly one bit set names a denomination: 0x01 gives 1, 0x04 gives 3, 0x40
  // gives 7.
  for (std::uint8_t denomination = 1; denomination <= 7; ++denomination) {
    if (mask == 1u << (denomination - 1)) return denomination;
  }
  // 0x00, 0x80 or a mask with several bits set falls through to the catch-all 8.
  return 8;
}

}  // namespace

// Load runs from the constructor, so the analysis is done once construction returns.
UBA::UBA(std::string tracePath, AnalysisNotifier* noticeTarget) : ID003(std::move(tracePath), noticeTarget) { Load(); }

std::array<UBA::Denomination, UBA::kDenominations> UBA::PlaceholderDenominations() {
  std::array<Denomination, kDenominations> denominations;
  // Until a currency assignment reply fills an entry, a denomination's value is its own number and
  // its currency "chan".
  for (std::size_t d = 0; d < kDenominations; ++d) denominations[d] = {static_cast<std::int64_t>(d), "chan"};
  return denominations;
}

// Box 0 is never a box, so arrays indexed by box have kBoxes + 1 slots and boxes 1 to 4 index them
// directly.
bool UBA::IsBox(std::size_t box) { return box >= 1 && box <= kBoxes; }

std::string UBA::StatusName(std::uint8_t code) {
  const auto found = kStatusNames.find(code);
  // An unnamed code is written as two lowercase hex digits, e.g. 0x4b.
  return found != kStatusNames.end() ? std::string(found->second) : platform::formatC("0x%02x", code);
}

void UBA::Reset() {
  ID003::Reset();
  uba = {};
}

void UBA::OnPacket(const TraceRecord& command, const TraceRecord& reply) {
  // The latch makes a run of consecutive bad replies count once: bad, bad, good, bad counts 2.
  if (reply.status != kGoodStatus) {
    if (!uba.timeoutLatch) ++uba.timeoutCount;
    uba.timeoutLatch = true;
    return;
  }
  // A good reply ends the run, so the next bad reply counts again.
  uba.timeoutLatch = false;
  switch (command.byte(0)) {
    case kStatusRequest:
      OnStatus(reply);
      break;
    case kVersionRequest:
      // The version text starts after reply byte 0 and is capped at kLongestText characters.
      uba.versionText = reply.text(1, kLongestText);
      break;
    case kBootVersionRequest:
      uba.bootText = reply.text(1, kLongestText);
      break;
    case kCurrencyAssignment:
      OnCurrencyAssignment(reply);
      break;
    case kExtension:
      // Extension commands other than recycler commands are ignored.
      if (command.byte(1) == kRecycler) OnRecyclerReply(command, reply);
      break;
    default:
      break;
  }
}

// An error state repeated in consecutive status replies counts once. A state's data byte
// names the note's escrow code or the box it went to or came from.
void UBA::OnStatus(const TraceRecord& reply) {
  // An empty status reply carries no state and changes nothing.
  if (reply.length == 0) return;
  const std::uint8_t state = reply.byte(0);
  if (state >= kFirstErrorState && state <= kLastErrorState) {
    // Only a change of error state counts: 0x43, 0x43, 0x45 counts 0x43 once and 0x45 once. A
    // non-error state in between clears lastErrorStatus, so the same error then counts again.
    if (state != uba.lastErrorStatus) ++uba.errorStatusCount[state];
    uba.lastErrorStatus = state;
  } else {
    ++uba.statusCount[state];
    uba.lastErrorStatus = 0;
  }
  // hasData guards every case that reads the state's data byte.
  const bool hasData = reply.holds(1, 1);
  const std::uint8_t data = reply.byte(1);
  switch (state) {
    case kEscrow:
      if (hasData && data >= kFirstEscrowCode && data <= kLastEscrowCode) {
        // Escrow code 0x65 gives denomination 5; a code outside 0x61 to 0x70 keeps the previous
        // denomination.
        uba.currentDenomination = data - (kFirstEscrowCode - 1);
      }
      break;
    case kVendValid:
      // The credit goes to the note last seen in escrow.
      CountNote(uba.creditedMap, uba.currentDenomination);
      break;
    case kStacked:
      // Data 0 counts the note as stacked. A box number 1 to 4 raises that box's level and counts
      // the note as recycled.
      if (hasData && data == 0) {
        CountNote(uba.stackedMap, uba.currentDenomination);
      } else if (hasData && IsBox(data)) {
        ++uba.boxLevel[data];
        CountNote(uba.recycledMap, uba.currentDenomination);
      }
      break;
    case kCollected:
      if (hasData && IsBox(data)) {
        // A collected note leaves box `data` and is counted under that box's denomination, not the
        // escrow one.
        --uba.boxLevel[data];
        CountNote(uba.stackedMap, uba.boxDenomination[data]);
      }
      break;
    case kPayValid:
      // boxOfDenomination holds 0 to 3, so adding 1 gives the box number. For example, a
      // denomination in box 2 is stored as 1, and boxLevel[2] is lowered. The current denomination
      // here comes from the pay-out command.
      --uba.boxLevel[uba.boxOfDenomination[uba.currentDenomination] + 1u];
      CountNote(uba.dispensedMap, uba.currentDenomination);
      break;
    default:
      break;
  }
}

// Eight entries: escrow code, country code, base and exponent; a note is worth base x
// 10^(exponent + 2) cents. An entry of value 0, or too large for 32 bits, changes nothing.
void UBA::OnCurrencyAssignment(const TraceRecord& reply) {
  // Entry i starts at byte 1 + 4i. The loop stops after eight entries or when the reply lacks four
  // more bytes.
  for (std::size_t i = 0, at = 1; i < kCurrencyEntries && reply.holds(at, 4); ++i, at += 4) {
    const std::uint8_t escrowCode = reply.byte(at);
    const std::uint8_t country = reply.byte(at + 1);
    std::int64_t value = reply.byte(at + 2);
    // Value is base times 10^(exponent + 2): base 5 with exponent 1 is multiplied three times,
    // giving 5000. The loop stops once value passes the limit, so a large exponent cannot overflow
    // it.
    for (int power = 0; power < reply.byte(at + 3) + 2 && value <= kLargestValue; ++power) value *= 10;
    // A base of 0 gives value 0; an escrow code outside the range names no denomination.
    if (value == 0 || value > kLargestValue || escrowCode < kFirstEscrowCode || escrowCode > kLastEscrowCode) {
      continue;
    }
    uba.denominations[escrowCode - (kFirstEscrowCode - 1)] = {
        value, country == kEuro ? std::string("EUR") : platform::formatC("UNKNOWN 0x%02x", country)};
  }
}

void UBA::OnRecyclerReply(const TraceRecord& command, const TraceRecord& reply) {
  // Command byte 2 selects the recycler command.
  switch (command.byte(2)) {
    case kBoxDenominations:
      OnBoxDenominations(reply);
      break;
    case kBoxLevels:
      OnBoxLevels(reply);
      break;
    case kPayOutFromBox:
      // The box named in command byte 4 sets the current denomination, so the next Pay Valid state
      // counts that denomination and lowers that box.
      if (command.holds(4, 1) && IsBox(command.byte(4))) uba.currentDenomination = uba.boxDenomination[command.byte(4)];
      break;
    case kRecyclerVersion:
      // The recycler version text begins at reply byte 3.
      uba.recyclerVersionText = reply.text(3, kLongestText);
      break;
    case kRecyclerCounters:
      // Three 3-byte little-endian counters follow from byte 3; a shorter reply keeps the previous
      // values.
      if (!reply.holds(3, 9)) break;
      uba.recycledNotes = reply.littleEndian(3, 3);
      uba.dispensedNotes = reply.littleEndian(6, 3);
      uba.stackedRecycledNotes = reply.littleEndian(9, 3);
      break;
    default:
      break;
  }
}

// A denomination mask per box, every second byte from data byte 3.
void UBA::OnBoxDenominations(const TraceRecord& reply) {
  // Box n's mask is at byte 1 + 2n, so boxes 1 to 4 read bytes 3, 5, 7 and 9.
  for (std::size_t box = 1; box <= kBoxes && reply.holds(1 + 2 * box, 1); ++box) {
    const std::uint8_t denomination = denominationOfMask(reply.byte(1 + 2 * box));
    uba.boxDenomination[box] = denomination;
    // When two boxes hold one denomination, boxOfDenomination keeps the later box.
    uba.boxOfDenomination[denomination] = static_cast<std::uint8_t>(box - 1);
  }
}

// A level per box, every second byte from data byte 3; the first report gives the initial
// contents, boxes of one denomination together.
void UBA::OnBoxLevels(const TraceRecord& reply) {
  // initialMap stays empty while every reported level is 0, so each such report is treated as the
  // first until one has a non-empty box.
  const bool first = uba.initialMap.empty();
  for (std::size_t box = 1; box <= kBoxes && reply.holds(1 + 2 * box, 1); ++box) {
    uba.boxLevel[box] = reply.byte(1 + 2 * box);
    if (first && uba.boxLevel[box] != 0) AddLevel(uba.initialMap, uba.boxDenomination[box], uba.boxLevel[box]);
  }
}

CounterEntry& UBA::EntryOf(CounterTable& table, std::size_t denomination) {
  const Denomination& note = uba.denominations[denomination];
  // The entry is found from the value and currency the denomination has now, not from its number.
  return currencyCounterFor(table, note.value, note.currency);
}

void UBA::CountNote(CounterTable& table, std::size_t denomination) { ++EntryOf(table, denomination).count; }

void UBA::AddLevel(CounterTable& table, std::size_t denomination, std::int64_t level) {
  // The level is added with saturation.
  addSaturating(EntryOf(table, denomination).count, level);
}

void UBA::WriteReport() {
  WriteIdentity();
  WriteErrors();
  WriteStates();
  WriteLine("");
  WriteNotes("Initial Notes...", uba.initialMap);
  WriteNotes("Recicled Notes...", uba.recycledMap);
  WriteNotes("Stacked Notes...", uba.stackedMap);
  WriteNotes("Dispensed Notes...", uba.dispensedMap);
  // The final contents are rebuilt from the box levels at report time, not kept as a running
  // table.
  CounterTable finalMap;  // the last levels of the boxes, those of one denomination together
  for (std::size_t box = 1; box <= kBoxes; ++box) AddLevel(finalMap, uba.boxDenomination[box], uba.boxLevel[box]);
  WriteNotes("Final Notes...", finalMap);
  WriteNotes("Credited Notes...", uba.creditedMap);
  WriteGarbageCount();
}

void UBA::WriteIdentity() {
  // Identity clears the output, so it must be written before every other section.
  output->Clear();
  if (!uba.bootText.empty()) WriteLine("Serial Number " + uba.bootText);
  if (!uba.versionText.empty()) WriteLine("Firmware " + uba.versionText);
  if (!uba.recyclerVersionText.empty()) WriteLine("Recycler Firmware " + uba.recyclerVersionText);
  const auto counter = [this](const char* name, std::int64_t value) {
    if (value > 0) WriteLine(platform::formatC("%s %lld", name, static_cast<long long>(value)));
  };
  counter("Recycled notes", uba.recycledNotes);
  counter("Dispensed notes", uba.dispensedNotes);
  counter("Stacked recycled notes", uba.stackedRecycledNotes);
  // The blank line after identity is written only when identity wrote something.
  if (output->LineCount() > 0) WriteLine("");
}

void UBA::WriteErrors() {
  // The Errors title is written once, before the first non-zero count; with no errors the section
  // is left out.
  bool titled = false;
  const auto title = [this, &titled] {
    if (titled) return;
    WriteLine("");
    WriteLine("Errors...");
    titled = true;
  };
  if (uba.timeoutCount > 0) {
    title();
    WriteCountLine(uba.timeoutCount, "Comunication TimeOut.");
  }
  // Index 0 is skipped; only states 0x41 to 0x4F are ever counted in this table.
  for (unsigned state = 1; state < uba.errorStatusCount.size(); ++state) {
    if (uba.errorStatusCount[state] <= 0) continue;
    title();
    WriteCountLine(uba.errorStatusCount[state], StatusName(static_cast<std::uint8_t>(state)));
  }
}

void UBA::WriteStates() {
  WriteLine("");
  WriteLine("Stats...");
  // The Stats title is written even when no state was counted.
  for (unsigned state = 1; state < uba.statusCount.size(); ++state) {
    if (uba.statusCount[state] <= 0) continue;
    WriteCountLine(uba.statusCount[state], StatusName(static_cast<std::uint8_t>(state)), 6);
  }
}

void UBA::WriteNotes(const char* title, const CounterTable& table) {
  WriteLine(title);
  // Entries with a zero count are left out.
  for (const auto& [key, note] : table) {
    if (note.count > 0) WriteValueLine(note.count, note.value, note.name);
  }
}
