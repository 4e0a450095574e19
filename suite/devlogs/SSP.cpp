/*
 * Reads SSP text traces as command and reply pairs and sorts each pair. Replies that never arrived
 * count as runs of time-outs, and refused replies are counted by their code. An OK reply goes to
 * the handler of its command: a few shared ones are handled here (version texts, unit type), the
 * rest go to the derived analyser through the pure virtual handlers and OnDeviceReply. Everything
 * lands in the shared `ssp` counters: identity lists, event counts and amounts indexed by code,
 * and denomination tables, which the Write methods turn into report lines. Sums go through the
 * saturating helpers, so numbers read from a trace cannot overflow them.
 */
#include "suite/devlogs/SSP.h"

#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/DistinctList.h"
#include "suite/devlogs/SaturatingSum.h"
#include "suite/devlogs/TextLineReader.h"
#include "suite/devlogs/TraceText.h"

namespace {

// OnPacket dispatches on data byte 0 of the command. 0x30 is handled here only when
// isUnitTypeQuery also matches; any other type query goes to OnDeviceReply.
constexpr std::uint8_t kSetupRequest = 0x05;
constexpr std::uint8_t kPoll = 0x07;
constexpr std::uint8_t kPollWithAck = 0x56;
constexpr std::uint8_t kSerialNumber = 0x0C;
constexpr std::uint8_t kFirmwareVersion = 0x20;
constexpr std::uint8_t kDatasetVersion = 0x21;
constexpr std::uint8_t kTypeQuery = 0x30;
constexpr std::uint8_t kBuildRevision = 0x4F;
constexpr std::uint8_t kCycleCounters = 0x58;
constexpr std::uint8_t kRejectedEvent = 0xEC;
constexpr std::uint8_t kCreditEvent = 0xEE;

// A version text is read up to the first pair of limits. The limit handed to AddToDistinctList is
// the second pair while the list is still empty, and kLongestList after that.
constexpr std::size_t kLongestFirmwareText = 29;
constexpr std::size_t kLongestFirstFirmware = 20;
constexpr std::size_t kLongestDatasetText = 9;
constexpr std::size_t kLongestFirstDataset = 10;

// Names by the type reply's data byte 1; a byte that is not listed leaves unitType as it was.
const std::map<std::uint8_t, std::string_view> kUnitTypes = {
    {0x10, "NV200"},   {0x1D, "Hopper3"}, {0x20, "Hopper"}, {0x22, "NV11"},    {0x26, "NV11+"},
    {0x27, "Hopper4"}, {0x28, "NV200S"},  {0x29, "NV11ST"}, {0x2A, "NV200ST"}, {0x2E, "NV22"},
};

// A reply line is known by the "Status=" text alone, which is what ParseTextLog uses to realign
// its window of lines.
bool isReplyLine(std::string_view line) { return line.find("Status=") != std::string_view::npos; }

// Data bytes 1 and 2 of a 0x30 command pick its subject; only the pair 0x05, 0x39 asks for the
// unit type.
bool isUnitTypeQuery(const TraceRecord& command) { return command.byte(1) == 0x05 && command.byte(2) == 0x39; }

}  // namespace

SSP::SSP(std::string tracePath, AnalysisNotifier* noticeTarget) : Ana(std::move(tracePath), noticeTarget) {}

void SSP::ParseTextLog() {
  TextLineReader reader(path);
  std::string first;
  std::string commandLine;
  std::string replyLine;
  // The first line of each triple is read and thrown away. The loop ends as soon as any of the
  // three reads fails, so a partial triple at the end is dropped.
  while (reader.next(first) && reader.next(commandLine) && reader.next(replyLine)) {
    // Realigns by two lines at a time. For example, with lines A to E and only E a reply line:
    // first=A, command=B, reply=C; C is no reply, so command=D, reply=E, and the pair passed on is
    // (D, E).
    while (!isReplyLine(replyLine)) {
      if (!reader.next(commandLine) || !reader.next(replyLine)) return;
    }
    // The command record gets status 0. The reply's status is the digit after "Status=", which
    // OnPacket compares with kGoodStatus.
    OnPacket(TextLineRecord('C', 0, commandLine, false),
             TextLineRecord('R', StatusAfter(replyLine, "Status="), replyLine, false));
  }
}

// Base state first, then the SSP counters go back to their defaults, so a new run starts from
// empty tables.
void SSP::Reset() {
  Ana::Reset();
  ssp = {};
}

void SSP::OnPacket(const TraceRecord& command, const TraceRecord& reply) {
  // Counted whatever the status, so it includes pairs whose reply never came.
  ++ssp.packetCount;
  if (reply.status != kGoodStatus) {
    // The latch makes a run of consecutive missing replies count once, and the next arrived reply
    // clears it. For example, statuses 0, 0, 3, 0 give timeoutCount 2.
    if (!ssp.timeoutLatch) ++ssp.timeoutCount;
    ssp.timeoutLatch = true;
    return;
  }
  ssp.timeoutLatch = false;
  // A reply with no data at all is also handed to OnRefusedReply.
  if (reply.length == 0 || reply.byte(0) != kOk) {
    OnRefusedReply(command, reply);
    return;
  }
  switch (command.byte(0)) {
    case kSetupRequest:
      OnSetupReply(reply);
      break;
    case kPoll:
    case kPollWithAck:
      OnPollReply(reply);
      break;
    case kSerialNumber:
      OnSerialReply(command, reply);
      break;
    case kFirmwareVersion:
      AddFirmwareText(reply);
      break;
    case kDatasetVersion:
      AddDatasetText(reply);
      break;
    case kBuildRevision:
      OnRevisionReply(reply);
      break;
    case kCycleCounters:
      OnCountersReply(reply);
      break;
    default:
      // Every command not listed above ends up here, so 0x30 queries about other subjects also
      // reach OnDeviceReply.
      if (command.byte(0) == kTypeQuery && isUnitTypeQuery(command)) {
        SetUnitType(reply);
      } else {
        OnDeviceReply(command, reply);
      }
      break;
  }
}

// Only the low four bits index the 16 counters, so codes that differ only in their high bits share
// a counter.
void SSP::OnRefusedReply(const TraceRecord&, const TraceRecord& reply) { ++ssp.replyCodeCount[reply.byte(0) & 0x0F]; }

// Handles nothing by default; derived analysers override it for their own commands.
void SSP::OnDeviceReply(const TraceRecord&, const TraceRecord&) {}

// The first text of a list is cut shorter than later ones, as the device's own tools list them.
void SSP::AddFirmwareText(const TraceRecord& reply) {
  // The text starts after the reply code, at data byte 1.
  const std::string text = reply.text(1, kLongestFirmwareText);
  AddToDistinctList(ssp.firmwareList, text, ssp.firmwareList.empty() ? kLongestFirstFirmware : kLongestList);
}

void SSP::AddDatasetText(const TraceRecord& reply) {
  const std::string text = reply.text(1, kLongestDatasetText);
  AddToDistinctList(ssp.datasetList, text, ssp.datasetList.empty() ? kLongestFirstDataset : kLongestList);
}

void SSP::SetUnitType(const TraceRecord& reply) {
  // Only a listed type byte sets unitType, so a later unknown reply keeps an earlier name.
  if (const auto found = kUnitTypes.find(reply.byte(1)); found != kUnitTypes.end()) ssp.unitType = found->second;
}

void SSP::RecordLevel(const Denomination& denomination, std::int64_t level) {
  // Only the first report of a denomination sets its initial count and adds level × value to
  // initialValue; every report overwrites finalMap. For example, levels 5 then 3 of a 100-cent
  // coin give initial 5, initialValue +500, final 3.
  if (!hasCurrencyCounterFor(ssp.initialMap, denomination.value, denomination.currency)) {
    currencyCounterFor(ssp.initialMap, denomination.value, denomination.currency).count = level;
    addSaturating(ssp.initialValue, saturatingProduct(level, denomination.value));
  }
  currencyCounterFor(ssp.finalMap, denomination.value, denomination.currency).count = level;
}

void SSP::CountEvent(std::uint8_t code, std::int64_t cents) {
  // `code` is 8-bit and the arrays hold 256 entries, so any code has a slot.
  ++ssp.eventCount[code];
  addSaturating(ssp.eventAmount[code], cents);
}

SSP::Denomination SSP::DenominationAt(const TraceRecord& record, std::size_t first) {
  // The value is cast to a signed 32-bit number, so a top bit set gives a negative value. The
  // currency is the three bytes that follow the value.
  return {static_cast<std::int32_t>(record.littleEndian(first, 4)), record.text(first + 4, 3)};
}

std::string SSP::SerialText(const TraceRecord& reply) {
  if (!reply.holds(1, 4)) return {};
  // Big-endian, unlike the little-endian denomination values. Read as signed, so a serial with its
  // top bit set prints as a negative number.
  return std::to_string(static_cast<std::int32_t>(reply.bigEndian(1, 4)));
}

void SSP::SetRevision(std::string& revision, const TraceRecord& reply, std::size_t first) {
  // A shorter reply leaves `revision` as it was, so an earlier revision is kept.
  if (reply.holds(first, 2)) revision = std::to_string(reply.littleEndian(first, 2));
}

void SSP::WriteSerialLine() {
  if (ssp.serialList.empty()) return;
  WriteLine("Serial Number " + (ssp.unitType.empty() ? "" : ssp.unitType + ", ") + ssp.serialList);
}

void SSP::WriteVersionsLine() {
  std::string versions;
  // The setup reply's firmware is shown only when no firmware-version reply was listed.
  const std::string& firmware = ssp.firmwareList.empty() ? ssp.setupFirmware : ssp.firmwareList;
  if (!firmware.empty()) versions = "Firmware " + firmware;
  if (!ssp.datasetList.empty()) versions += (versions.empty() ? "DataSet " : " DataSet ") + ssp.datasetList;
  if (!versions.empty()) WriteLine(versions);
}

void SSP::OnRejectReason(const TraceRecord& reply) {
  // Needs a reason byte after the reply code. A reason of 32 or more sets rejectReasonSeen without
  // being counted anywhere.
  if (reply.length < 2) return;
  ssp.rejectReasonSeen = true;
  if (reply.byte(1) < kRejectReasons) ++ssp.rejectReasonCount[reply.byte(1)];
}

void SSP::WriteRejectReasons() {
  if (!ssp.rejectReasonSeen) return;
  for (std::size_t reason = 0; reason < kRejectReasons; ++reason) {
    if (ssp.rejectReasonCount[reason] > 0) {
      WriteLine(
          platform::formatC("%s Reject Code\t(0x%02zx)", CountText(ssp.rejectReasonCount[reason]).c_str(), reason));
    }
  }
}

void SSP::WriteEvents() {
  WriteLine("");
  WriteLine("Events...");
  // Code 0 is skipped, and so is every code never counted.
  for (unsigned code = 1; code < ssp.eventCount.size(); ++code) {
    if (ssp.eventCount[code] <= 0) continue;
    std::string line = platform::formatC("%s %s\t(0x%02x) %s", CountText(ssp.eventCount[code]).c_str(),
                                         EventName(static_cast<std::uint8_t>(code)).c_str(), code,
                                         AmountText(ssp.eventAmount[code], 10).c_str());
    if (code == kRejectedEvent) {
      // The percentage uses integer division and is cut, not rounded: 3 credits after rejections
      // out of 8 credits gives 37%.
      line += platform::formatC(" (%lld)", static_cast<long long>(ssp.creditsAfterReject));
      if (ssp.eventCount[kCreditEvent] > 0) {
        line += platform::formatC(" %lld%%",
                                  static_cast<long long>(ssp.creditsAfterReject * 100 / ssp.eventCount[kCreditEvent]));
      }
    }
    WriteLine(line);
  }
}

void SSP::WriteDenominations(const char* title, const CounterTable& table) {
  WriteLine("");
  WriteLine(title);
  // Walks the table in key order and skips entries whose count is 0.
  for (const auto& [key, denomination] : table) {
    if (denomination.count != 0) WriteDenominationLine(denomination, denomination.count);
  }
}

void SSP::WriteDenominationLine(const CounterEntry& denomination, std::int64_t count, const std::string& tail) {
  WriteLine(CountText(count) + AmountText(denomination.value, 10) + " " + denomination.name + tail);
}

void SSP::SumStoredValue() {
  // Recomputed from zero on each call, so repeated calls do not pile up. Each product and the
  // running sum saturate.
  ssp.storedValue = 0;
  for (const auto& [key, entry] : ssp.finalMap) {
    addSaturating(ssp.storedValue, saturatingProduct(entry.count, entry.value));
  }
}
