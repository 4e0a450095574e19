/*
 * Analyses traces of an SSP coin device on top of SSP's dispatch. It handles its own commands in
 * OnDeviceReply and walks poll replies event by event. Level, set-level, credit and cash-box data
 * update the coin tables in `ssp` (initial, current, added, cash box), while `hopper` holds
 * latches, payout timing and totals. A levels reply recomputes the deviation: the initial value
 * plus the added value, less the stored value and the amounts that left. A notice is shown when
 * the deviation becomes nonzero and again when it returns to zero. WriteReport turns all of this
 * into identity, errors, events, payout times, coin tables and the deviation.
 */
#include "suite/devlogs/SmartHopper.h"

#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/AnalysisNotifier.h"
#include "suite/devlogs/DistinctList.h"
#include "suite/devlogs/SaturatingSum.h"
#include "suite/links/settings/DisplayTexts.h"

namespace {

// Commands.
constexpr std::uint8_t kAllLevels = 0x22;
// OnDeviceReply handles these commands; 0x30 reaches it only when it is not the unit-type query.
constexpr std::uint8_t kTypeQuery = 0x30;
constexpr std::uint8_t kPayout = 0x33;
constexpr std::uint8_t kSetDenominationLevel = 0x34;
constexpr std::uint8_t kDenominationLevel = 0x35;
constexpr std::uint8_t kHalt = 0x44;
constexpr std::uint8_t kPayoutByDenomination = 0x46;
constexpr std::uint8_t kCashboxPayoutData = 0x53;
constexpr std::uint8_t kCoinAcceptance = 0x6B;
// OnRefusedReply drops refusals with this reply code instead of counting them.
constexpr std::uint8_t kIgnoredReplyCode = 0xFA;

// Type-query subjects (command data byte 2, after 0x05).
constexpr std::uint8_t kTypeQueryGroup = 0x05;
// For the fault report, data byte 1 of the reply picks the kind (calibration or fraud) and data
// byte 2 gives the code.
constexpr std::uint8_t kFaultReport = 0x13;
constexpr std::uint8_t kDatasetType = 0x16;
constexpr std::uint8_t kCalibrationFault = 2;
constexpr std::uint8_t kFraudCode = 3;

// Poll events.
constexpr std::uint8_t kCalibration = 0x83;
constexpr std::uint8_t kSmartEmptied = 0xB4;
constexpr std::uint8_t kDispensed = 0xD2;
constexpr std::uint8_t kJammed = 0xD5;
constexpr std::uint8_t kEmptySpecific = 0xD8;
constexpr std::uint8_t kTimeOut = 0xD9;
constexpr std::uint8_t kIncompletePayout = 0xDC;
constexpr std::uint8_t kCashboxPaid = 0xDE;
constexpr std::uint8_t kCoinCredit = 0xDF;
constexpr std::uint8_t kFraudAttempt = 0xE6;
constexpr std::uint8_t kReset = 0xF1;

// A single level reply of this coin value is followed by the check that the contents add up.
constexpr std::int64_t kCheckedCoinValue = 200;
// Coins sent to the cash box worth this or more are counted without their amount.
constexpr std::int64_t kLargestCashboxAmount = 32767;
// Serial texts are cut to this many characters before they are listed.
constexpr std::size_t kLongestSerial = 9;
constexpr std::size_t kEntrySize = 9;  // of level and cash-box replies: a 16-bit count and a denomination

// Text shown after a calibration fault code in the error lines; a code missing from the map gets
// empty text.
const std::map<unsigned, std::string_view> kCalibrationTexts = {
    {1, "Hopper Checking Flap"},    {2, "Hopper Diameter TX"},
    {3, "Hopper Moving To Gap"},    {4, "Hopper Diameter RX"},
    {5, "Hopper Material TX"},      {6, "Hopper Material RX"},
    {7, "Hopper Payout Flap Opto"}, {8, "Hopper Payout Exit Opto"},
    {9, "Feeder Metal Detector"},   {10, "Feeder Clearing Coils"},
    {11, "Feeder Diameter TX"},     {12, "Feeder Diameter RX"},
    {13, "Feeder Material TX"},     {14, "Feeder Material 1 RX"},
    {15, "Feeder Material 2 RX"},   {16, "Unused"},
    {17, "Feeder Accept Opto"},     {18, "Hopper/Feeder PSU Voltage"},
    {19, "Feeder Accept Flap"},     {20, "Hopper Unknown Coins"},
    {21, "Feeder I2C Fault"},       {22, "Unused"},
    {25, "Feeder Path Jam"},        {26, "Feeder Motor Fault"},
};

// Text shown after a fraud code in the error lines, looked up the same way.
const std::map<unsigned, std::string_view> kFraudTexts = {
    {1, "Flap Sensor"},      {2, "Exit Active"},         {3, "Unused"},  {4, "Unused"},
    {5, "Unused"},           {6, "Hopper No Coin Seen"}, {7, "Unused"},  {8, "Unused"},
    {9, "Flap Sensor Idle"}, {10, "Exit Active Idle"},   {11, "Unused"}, {12, "Invalid Dataset"},
    {13, "Invalid Device"},
};

// The names are padded to one width so the report's columns line up. kCashboxPayoutData is a
// command code, counted alongside the events.
const std::map<std::uint8_t, std::string_view> kEventNames = {
    {kCashboxPayoutData, "Coin 2 CashBox"}, {kCalibration, "Calibration   "},      {kSmartEmptied, "Smart Emptied "},
    {kDispensed, "Payments      "},         {kJammed, "Jammed        "},           {kEmptySpecific, "Empty Specific"},
    {kTimeOut, "TimeOut       "},           {kIncompletePayout, "Incomplete Pay"}, {kCashboxPaid, "Sent 2 CashBox"},
    {kCoinCredit, "Credit coin   "},        {kFraudAttempt, "Fraud Attempt "},     {kReset, "Reset         "},
};

// Most events carry a currency count and one value entry (a 32-bit value and a currency), of
// which only the value is read; events not named are their code alone.
PollEventExtent extentOf(std::uint8_t code) {
  // Sizes follow the layouts: a {9, 6} event is code, currency count, 4-byte value (6 bytes read),
  // then 3 currency letters. A credit is code, value and currency (8 bytes). An incomplete payout
  // holds two values, at +2 and +6, so 10 bytes are read out of 13.
  switch (code) {
    case kCalibration:
      return {2, 1};
    case 0xB3:
    case 0xD7:
    case 0xDA:
      return {9, 1};
    case kSmartEmptied:
    case kDispensed:
    case kJammed:
    case kEmptySpecific:
    case kTimeOut:
    case kCashboxPaid:
    case kFraudAttempt:
      return {9, 6};
    case kCoinCredit:  // its value and currency right after the code
      return {8, 8};
    case kIncompletePayout:  // paid, then requested
      return {13, 10};
    default:
      return {1, 1};
  }
}

// Empty text for a code the table lacks.
std::string textOf(const std::map<unsigned, std::string_view>& table, unsigned code) {
  const auto found = table.find(code);
  return found != table.end() ? std::string(found->second) : std::string();
}

// 0 when the key has no entry, so a denomination missing from a table counts as none.
std::int64_t countOf(const CounterTable& table, const std::string& key) {
  const auto found = table.find(key);
  return found != table.end() ? found->second.count : 0;
}

wxString noticeTitle() { return GetText("ana", "ana0", "DESCUADRE"); }

// When the contents stopped adding up (the reply's time) and by how much.
wxString mismatchText(const std::string& time, const std::string& deviation) {
  return GetText("ana", "ana1", "Descuadre detectado en") + "\n" + wxString::FromAscii(time.c_str()) + "\n" +
         GetText("ana", "ana2", "Descuadre: ") + wxString::FromAscii(deviation.c_str());
}

}  // namespace

SmartHopper::SmartHopper(std::string tracePath, AnalysisNotifier* noticeTarget)
    : SSP(std::move(tracePath), noticeTarget) {
  Load();
}

std::string SmartHopper::CalibrationText(unsigned code) { return textOf(kCalibrationTexts, code); }

std::string SmartHopper::FraudText(unsigned code) { return textOf(kFraudTexts, code); }

std::string SmartHopper::EventName(std::uint8_t code) const {
  const auto found = kEventNames.find(code);
  // An unlisted code gets "UnKnown", padded to the same width as the listed names.
  return std::string(found != kEventNames.end() ? found->second : "UnKnown       ");
}

void SmartHopper::Reset() {
  SSP::Reset();
  // SSP state first, then this analyser's own state.
  hopper = {};
}

void SmartHopper::OnRefusedReply(const TraceRecord& command, const TraceRecord& reply) {
  // Refusals with the ignored code stop here; an empty reply still goes on to SSP and is counted.
  if (reply.length > 0 && reply.byte(0) == kIgnoredReplyCode) return;
  SSP::OnRefusedReply(command, reply);
}

void SmartHopper::OnDeviceReply(const TraceRecord& command, const TraceRecord& reply) {
  switch (command.byte(0)) {
    case kAllLevels:
      OnAllLevelsReply(reply);
      break;
    case kTypeQuery:
      // Only subjects of group 0x05 are read; of those, only the dataset text and the fault report
      // are kept.
      if (command.byte(1) != kTypeQueryGroup) break;
      if (command.byte(2) == kDatasetType) AddDatasetText(reply);
      if (command.byte(2) == kFaultReport) OnFaultReport(reply);
      break;
    case kPayout:
    case kPayoutByDenomination:
      // A payout command starts the timing: its ticks are what TakePayoutTime measures from.
      // payoutActive lets time-out events count their amount.
      hopper.payoutActive = true;
      hopper.payoutStartTicks = command.ticks;
      break;
    case kSetDenominationLevel:
      OnSetLevel(command);
      break;
    case kDenominationLevel:
      OnLevelReply(command, reply);
      break;
    case kHalt:
      // Ends the active payout, so later time-outs are counted with amount 0.
      hopper.payoutActive = false;
      break;
    case kCashboxPayoutData:
      OnCashboxPayoutData(reply);
      break;
    case kCoinAcceptance:
      // Keeps the last reply's byte; WriteIdentity prints it only when it is not -1.
      if (reply.holds(1, 1)) hopper.coinAcceptance = reply.byte(1);
      break;
    default:
      break;
  }
}

void SmartHopper::OnFaultReport(const TraceRecord& reply) {
  // Needs data bytes 1 and 2. A code past the size of its table is dropped.
  if (!reply.holds(1, 2)) return;
  const std::uint8_t code = reply.byte(2);
  if (reply.byte(1) == kCalibrationFault && code < kCalibrationFaults) ++hopper.calibrationFaultCount[code];
  if (reply.byte(1) == kFraudCode && code < kFraudCodes) ++hopper.fraudCodeCount[code];
}

// A reset event marks the rest of its reply: payouts the device reports after its reset were
// counted before it.
void SmartHopper::OnPollReply(const TraceRecord& reply) {
  bool resetMark = false;
  // Events start after the reply code, at byte 1, and each step moves past the event's whole size,
  // so an unlisted code moves one byte. An event whose read bytes fit but whose size does not is
  // still handled, and it ends the loop.
  for (std::size_t at = 1; at < reply.length;) {
    const PollEventExtent extent = extentOf(reply.byte(at));
    if (!reply.holds(at, extent.read)) return;
    OnPollEvent(reply, at, resetMark);
    at += extent.size;
  }
}

void SmartHopper::OnPollEvent(const TraceRecord& reply, std::size_t at, bool& resetMark) {
  const std::uint8_t code = reply.byte(at);
  // Read for every event at the value's usual place, after the code and currency count; events
  // with other layouts read their own values below.
  const std::int64_t value = DenominationAt(reply, at + 2).value;
  switch (code) {
    case kCalibration:
      // faultLatch counts a run of calibration events once, and it also keeps jams from counting,
      // until a reset event clears it.
      if (!hopper.faultLatch) CountEvent(code);
      hopper.faultLatch = true;
      break;
    case kSmartEmptied:
      CountEvent(code, value);
      break;
    case kDispensed:
      // Dispensed events after a reset in the same reply add nothing, not even a payout time. A
      // zero value still records a time.
      if (resetMark) break;
      if (value > 0) CountEvent(code, value);
      TakePayoutTime(reply);
      break;
    case kJammed:
      if (hopper.faultLatch) break;
      hopper.faultLatch = true;
      // incompleteSkip makes the next incomplete-payout event go uncounted on top of the jam (or
      // the fraud attempt below).
      hopper.incompleteSkip = true;
      CountEvent(code, value);
      break;
    case kEmptySpecific:
      if (value > 0) CountEvent(code, value);
      break;
    case kTimeOut:
      // The amount is counted only while a payout is active; otherwise the event counts with 0.
      CountEvent(code, hopper.payoutActive ? value : 0);
      break;
    case kIncompletePayout: {
      // Counted only when less was paid than requested, and with the paid amount: paid 150 of 200
      // requested counts 150.
      const std::int64_t requested = DenominationAt(reply, at + 6).value;
      if (hopper.incompleteSkip) {
        hopper.incompleteSkip = false;
      } else if (requested - value > 0) {
        CountEvent(code, value);
      }
      break;
    }
    case kCashboxPaid:
      // A value of kLargestCashboxAmount or more is counted with amount 0.
      if (value > 0) CountEvent(code, value < kLargestCashboxAmount ? value : 0);
      break;
    case kCoinCredit:
      // A credit's denomination starts right after the code, not after a currency count.
      OnCoinCredit(DenominationAt(reply, at + 1));
      break;
    case kFraudAttempt:
      if (hopper.fraudLatch) break;
      hopper.fraudLatch = true;
      hopper.incompleteSkip = true;
      CountEvent(code, value);
      break;
    case kReset:
      CountEvent(code);
      // Re-arms both latches, so faults and fraud after the reset are counted again.
      hopper.faultLatch = false;
      hopper.fraudLatch = false;
      resetMark = true;
      break;
    default:
      break;
  }
}

// A payout takes twice the ticks from its command to the dispensed event.
void SmartHopper::TakePayoutTime(const TraceRecord& reply) {
  // The start ticks stay set, so every dispensed event of one payout measures from the same
  // command. Command at 100 ticks and event at 160 add 120.
  hopper.payoutTimes.Add(2 * (static_cast<std::int64_t>(reply.ticks) - hopper.payoutStartTicks), FormatTime(reply));
}

void SmartHopper::OnCoinCredit(const Denomination& coin) {
  // The coin goes into both the added and the current tables, raising addedValue and storedValue
  // alike, so the deviation does not change.
  ++currencyCounterFor(ssp.addedMap, coin.value, coin.currency).count;
  ++currencyCounterFor(ssp.finalMap, coin.value, coin.currency).count;
  CountEvent(kCoinCredit, coin.value);
  SumAddedValue();
}

// Coins put in by hand: a count, then the denomination. A count of 0 empties the denomination.
void SmartHopper::OnSetLevel(const TraceRecord& command) {
  // Needs the 2-byte count and the 7-byte denomination.
  if (!command.holds(1, 9)) return;
  const std::int64_t count = command.littleEndian(1, 2);
  const Denomination coin = DenominationAt(command, 3);
  if (count > 0) addSaturating(currencyCounterFor(ssp.addedMap, coin.value, coin.currency).count, count);
  CounterEntry& final = currencyCounterFor(ssp.finalMap, coin.value, coin.currency);
  // A count of 0 empties the current level and leaves the added table unchanged.
  final.count = count == 0 ? 0 : saturatingSum(final.count, count);
  SumAddedValue();
  SumStoredValue();
}

void SmartHopper::OnLevelReply(const TraceRecord& command, const TraceRecord& reply) {
  // The command carries only the denomination, at byte 1; the level comes from the reply's bytes 1
  // and 2.
  if (!command.holds(1, 7) || !reply.holds(1, 2)) return;
  const Denomination coin = DenominationAt(command, 1);
  RecordLevel(coin, reply.littleEndian(1, 2));
  if (coin.value == kCheckedCoinValue) CheckMismatch(reply);
}

// A count of entries, then per entry the level and the denomination.
void SmartHopper::OnAllLevelsReply(const TraceRecord& reply) {
  // The entry count is data byte 1; the loop stops at the first entry the reply does not hold
  // whole. In each entry the level comes first and the denomination 2 bytes later.
  const std::size_t entries = reply.byte(1);
  for (std::size_t i = 0, at = 2; i < entries && reply.holds(at, kEntrySize); ++i, at += kEntrySize) {
    RecordLevel(DenominationAt(reply, at + 2), reply.littleEndian(at, 2));
  }
  // Runs even when the reply held no entries.
  CheckMismatch(reply);
}

// A count of entries, each a quantity and a denomination, then a count of coins of unknown value.
void SmartHopper::OnCashboxPayoutData(const TraceRecord& reply) {
  const std::size_t entries = reply.byte(1);
  std::size_t at = 2;
  for (std::size_t i = 0; i < entries; ++i, at += kEntrySize) {
    // On a short entry, the count of unknown coins is then read at the start of that entry.
    if (!reply.holds(at, kEntrySize)) break;
    const std::int64_t quantity = reply.littleEndian(at, 2);
    // Entries with quantity 0 touch no table.
    if (quantity == 0) continue;
    const Denomination coin = DenominationAt(reply, at + 2);
    addSaturating(currencyCounterFor(ssp.cashboxMap, coin.value, coin.currency).count, quantity);
    // Coins move from the current table to the cash box, and value × quantity goes to the amount.
    // Stored value falls as much as the amount rises, so the deviation holds: 3 coins of 100 give
    // final -3, cash box +3, amount +300.
    addSaturating(currencyCounterFor(ssp.finalMap, coin.value, coin.currency).count, -quantity);
    addSaturating(ssp.eventAmount[kCashboxPayoutData], saturatingProduct(coin.value, quantity));
  }
  if (reply.holds(at, 4)) {
    const auto unknown = static_cast<std::int32_t>(reply.littleEndian(at, 4));
    // Only a positive count of unknown coins is added.
    if (unknown > 0) addSaturating(hopper.unknownCoins, unknown);
  }
  // Counted once per reply, however many entries it held.
  ++ssp.eventCount[kCashboxPayoutData];
}

void SmartHopper::SumAddedValue() {
  // Recomputed from zero each time, from the whole added table.
  hopper.addedValue = 0;
  for (const auto& [key, entry] : ssp.addedMap) {
    addSaturating(hopper.addedValue, saturatingProduct(entry.count, entry.value));
  }
}

// What the coins in the device should be worth, less what they are worth: zero while every
// coin is accounted for.
std::int64_t SmartHopper::Deviation() {
  // Refreshes storedValue first, since the balance reads it.
  SumStoredValue();
  const auto& moved = ssp.eventAmount;
  // For example, initial 1000, added 200, stored 900 and dispensed 300 give 0.
  return saturatingBalance({ssp.initialValue, hopper.addedValue},
                           {ssp.storedValue, moved[kDispensed], moved[kCashboxPayoutData], moved[kJammed],
                            moved[kTimeOut], moved[kIncompletePayout], moved[kFraudAttempt]});
}

// One notice when the contents stop adding up, one when they add up again.
void SmartHopper::CheckMismatch(const TraceRecord& reply) {
  const std::int64_t deviation = Deviation();
  // mismatchShown makes notices come only at changes. It toggles even when there is no notifier to
  // show them.
  if (deviation != 0 && !hopper.mismatchShown) {
    hopper.mismatchShown = true;
    if (notifier) notifier->ShowNotice(noticeTitle(), mismatchText(FormatTime(reply), AmountText(deviation, 0)));
  } else if (deviation == 0 && hopper.mismatchShown) {
    hopper.mismatchShown = false;
    if (notifier) notifier->ShowNotice(noticeTitle(), GetText("ana", "ana3", "Descuadre corregido"));
  }
}

void SmartHopper::OnSetupReply(const TraceRecord& reply) {
  // The setup reply's firmware text is data bytes 2 to 5.
  AddToDistinctList(ssp.setupFirmware, reply.text(2, 4), kLongestList);
}

void SmartHopper::OnSerialReply(const TraceRecord&, const TraceRecord& reply) {
  const std::string serial = SerialText(reply);
  if (!serial.empty()) AddToDistinctList(ssp.serialList, serial.substr(0, kLongestSerial), kLongestList);
}

void SmartHopper::OnRevisionReply(const TraceRecord& reply) { SetRevision(ssp.hardwareRevision, reply, 2); }

// The total is the 32-bit number at the data byte whose index is the reply's length modulo 4.
void SmartHopper::OnCountersReply(const TraceRecord& reply) {
  // A reply of length 13 reads bytes 1 to 4. Only the first nonzero total is kept.
  const std::size_t at = reply.length % 4;
  if (hopper.totalCoinCycles == 0 && reply.holds(at, 4)) hopper.totalCoinCycles = reply.littleEndian(at, 4);
}

void SmartHopper::WriteReport() {
  WriteIdentity();
  WriteErrors();
  WriteEvents();
  WritePaymentTimes();
  WriteDenominations("Initial Coins...", ssp.initialMap);
  WriteDenominations("Final Coins...", ssp.finalMap);
  WriteDenominations("Added Coins...", ssp.addedMap);
  WriteDispensedCoins();
  WriteCashboxCoins();
  if (hopper.unknownCoins > 0) {
    WriteLine(platform::formatC("\tUnknow coins on cashbox %lld", static_cast<long long>(hopper.unknownCoins)));
  }
  WriteLine("");
  // The deviation is recomputed at writing time from the final tables.
  WriteLine("\tDeviation " + AmountText(Deviation(), 9));
  WriteGarbageCount();
}

void SmartHopper::WriteIdentity() {
  // Clears the output so the report starts fresh; the spacer line is written only when identity
  // lines were.
  output->Clear();
  WriteSerialLine();
  WriteVersionsLine();
  if (!ssp.hardwareRevision.empty()) WriteLine("Hardware revision " + ssp.hardwareRevision);
  if (hopper.totalCoinCycles > 0) {
    WriteLine(platform::formatC("Total Coin Cycles %lld", static_cast<long long>(hopper.totalCoinCycles)));
  }
  if (hopper.coinAcceptance != -1) {
    WriteLine(platform::formatC("Coin Acceptance %lld%%", static_cast<long long>(hopper.coinAcceptance)));
  }
  if (output->LineCount() > 0) WriteLine(" ");
}

void SmartHopper::WriteErrors() {
  WriteLine("Errors...");
  for (std::size_t code = 0; code < ssp.replyCodeCount.size(); ++code) {
    if (ssp.replyCodeCount[code] > 0) {
      // Rebuilds the code from its low four bits: counter 2 prints (0xF2).
      WriteLine(platform::formatC("%s (0xF%zX)", CountText(ssp.replyCodeCount[code]).c_str(), code));
    }
  }
  for (unsigned code = 0; code < kCalibrationFaults; ++code) {
    if (hopper.calibrationFaultCount[code] <= 0) continue;
    WriteLine(platform::formatC("%s Calibration Fail \t(0x%02x) - %s",
                                CountText(hopper.calibrationFaultCount[code]).c_str(), code,
                                CalibrationText(code).c_str()));
  }
  for (unsigned code = 0; code < kFraudCodes; ++code) {
    if (hopper.fraudCodeCount[code] <= 0) continue;
    WriteLine(platform::formatC("%s Fraud Attempt \t(0x%02x) - %s", CountText(hopper.fraudCodeCount[code]).c_str(),
                                code, FraudText(code).c_str()));
  }
  if (ssp.timeoutCount > 0) WriteLine(CountText(ssp.timeoutCount) + " TimeOuts");
}

void SmartHopper::WritePaymentTimes() {
  // Without any counted payout there are no times to show.
  if (ssp.eventCount[kDispensed] <= 0) return;
  const TimeStats& times = hopper.payoutTimes;
  WriteLine("Payment Times...");
  WriteLine(platform::formatC("     Avg\t%ss (%lld)", SecondsText(times.Average(), 8).c_str(),
                              static_cast<long long>(times.count)));
  WriteLine(platform::formatC("     Max\t%ss\t%s", SecondsText(times.max, 8).c_str(), times.maxTime.c_str()));
  WriteLine(platform::formatC("     Min\t%ss\t%s", SecondsText(times.min, 8).c_str(), times.minTime.c_str()));
}

// What left the device by payouts: what it had and was given, less what it has and what went
// to the cash box.
void SmartHopper::WriteDispensedCoins() {
  WriteLine("");
  WriteLine("Dispensed Coins...");
  for (const auto& [key, coin] : ssp.finalMap) {
    // Walks only denominations present in finalMap. Initial 10, added 5, final 8 and cash box 2
    // give 5 dispensed; zero and negative results are not written.
    const std::int64_t dispensed = saturatingBalance({countOf(ssp.initialMap, key), countOf(ssp.addedMap, key)},
                                                     {coin.count, countOf(ssp.cashboxMap, key)});
    if (dispensed > 0) WriteDenominationLine(coin, dispensed);
  }
}

void SmartHopper::WriteCashboxCoins() {
  WriteLine("");
  WriteLine("Coins to CashBox...");
  for (const auto& [key, coin] : ssp.cashboxMap) {
    if (coin.count != 0) {
      // Worth is count × value, saturating.
      const std::string worth = AmountText(saturatingProduct(coin.count, coin.value), 8);
      WriteDenominationLine(coin, coin.count, " = " + worth + " " + coin.name);
    }
  }
}
