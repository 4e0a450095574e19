/*
 * Reads a Tavorino ccTalk trace one command and reply pair at a time. OnPacket sorts each pair by
 * the command's header and fills two sets of counters: the shared CCT ones (time-outs, errors,
 * channel values and names, serial and firmware text) and this class's coin counts per channel.
 * Reset clears both sets. WriteReport first sets the euro coins on channels 1 to 8, then prints
 * identity, events and coins from those counters.
 */
#include "suite/devlogs/Tavorino.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/CLocaleFormat.h"

namespace {

constexpr std::uint8_t kRequestCoinId = 184;
constexpr std::uint8_t kReadBufferedCredit = 229;
constexpr std::uint8_t kRequestSoftwareRevision = 241;
constexpr std::uint8_t kRequestSerialNumber = 242;
constexpr std::int32_t kMostEventsPerBlock = 5;
constexpr std::uint8_t kCreditPath = 1;

// ErrorText looks codes up here; a code missing from the table, such as 3, reports as "UnKnown".
const std::map<unsigned, std::string_view> kErrorTexts = {
    {1, "Reject coin"},
    {2, "Inhibited Coin"},
    {5, "Validation TimeOut"},
    {6, "Credit Sensor TimeOut"},
    {8, "2nd Close Coin Error"},
    {10, "Credit Sensor Not Ready"},
    {14, "Credit Sensor Blocked"},
    {29, "Accept Gate Open Not Closed"},
    {30, "Accept Gate Closed Not Open"},
    {117, "Diskmotor Overcurrent"},
    {118, "Disk Stalled"},
    {119, "Diskmotor Overcurrent"},
    {120, "External Light"},
    {121, "Validation Sensor Blocked"},
    {254, "Coin Return Mechanism"},
    {255, "Unspecified Alarm Code"},
};

// The first two characters of a coin identity pick the currency name; a country not listed is
// shown as "div".
const std::map<std::string_view, std::string_view> kCurrencyOfCountry = {
    {"EU", "EUR"}, {"MX", "MXN"}, {"DK", "DKK"}, {"NO", "NOK"}, {"SE", "SEK"}, {"XO", "XOF"}, {"XA", "XAF"},
    {"CL", "CLP"}, {"SA", "SAR"}, {"GB", "GBP"}, {"TR", "TRY"}, {"SG", "SGD"}, {"IL", "ILS"}, {"CO", "COP"},
    {"ZA", "ZAR"}, {"MA", "MAD"}, {"CH", "CHF"}, {"US", "USD"}, {"PE", "PEN"}, {"HU", "HUF"}, {"CZ", "CZK"},
};

// The euro coins in cents that channels 1 to 8 always report as.
constexpr std::array<std::int32_t, 8> kEuroCoins = {1, 2, 5, 10, 20, 50, 100, 200};

}  // namespace

Tavorino::Tavorino(std::string tracePath, AnalysisNotifier* noticeTarget) : CCT(std::move(tracePath), noticeTarget) {
  Load();
}

std::string Tavorino::ErrorText(unsigned code) {
  const auto found = kErrorTexts.find(code);
  return std::string(found != kErrorTexts.end() ? found->second : "UnKnown");
}

void Tavorino::Reset() {
  CCT::Reset();
  tavorino = {};
}

void Tavorino::OnPacket(const TraceRecord& command, const TraceRecord& reply) {
  // Any status but kGoodStatus counts as a time-out, and the command's data is not read at all.
  if (reply.status != kGoodStatus) {
    ++cct.timeouts;
    return;
  }
  switch (command.header) {
    case kRequestCoinId:
      ReadCoinIdentity(command.byte(0), reply);
      break;
    case kReadBufferedCredit:
      ReadEvents(reply);
      break;
    case kRequestSoftwareRevision:
      cct.firmwareText = reply.text(0, 5);
      break;
    case kRequestSerialNumber:
      ReadSerial(reply);
      break;
    default:
      break;
  }
}

// Six characters: country code, three value characters (a 'K' among the last two scales the
// value to whole currency units) and an issue letter.
void Tavorino::ReadCoinIdentity(std::uint8_t channel, const TraceRecord& reply) {
  // Channels index arrays of kChannels entries; an identity for a higher channel is dropped.
  if (channel >= kChannels) return;
  const auto digit = [&reply](std::size_t index) { return static_cast<std::int32_t>(reply.byte(index)) - '0'; };
  // "EU200A" gives 200. "EU1K5A" has 'K' at byte 3 and gives (10 + 5) * 100 = 1500. "EU25KA" has
  // it at byte 4 and gives 25 * 1000 = 25000.
  std::int32_t value = 100 * digit(2) + 10 * digit(3) + digit(4);
  if (reply.byte(3) == 'K') {
    value = (10 * digit(2) + digit(4)) * 100;
  } else if (reply.byte(4) == 'K') {
    value = (10 * digit(2) + digit(3)) * 1000;
  }
  const std::string country{static_cast<char>(reply.byte(0)), static_cast<char>(reply.byte(1))};
  const auto currency = kCurrencyOfCountry.find(country);
  cct.channelValue[channel] = value;
  cct.channelName[channel] = currency != kCurrencyOfCountry.end() ? currency->second : "div";
}

void Tavorino::ReadEvents(const TraceRecord& reply) {
  const std::int32_t counter = reply.byte(0);
  std::int32_t last = cct.lastCounter;
  // The event counter wraps. With last 254 and counter 2, last becomes -1, so three new events are
  // read.
  if (counter < last) last -= 255;
  // A reply holds at most five events, so a larger gap still reads only five.
  const std::int32_t count = std::min(counter - last, kMostEventsPerBlock);
  for (std::int32_t i = 1; i <= count; ++i) {
    // Event i sits in bytes 2i-1 and 2i. A zero first byte makes the second an error code;
    // otherwise the first is the channel and the second the path.
    const std::uint8_t a = reply.byte(2 * i - 1);
    const std::uint8_t b = reply.byte(2 * i);
    if (a == 0) {
      CountError(b);
    } else if (b == kCreditPath) {
      if (a < kChannels) ++tavorino.coinCounts[a];
    } else {
      ++cct.validatedRejected;
    }
  }
  cct.lastCounter = counter;
}

void Tavorino::ReadSerial(const TraceRecord& reply) {
  const std::uint32_t number = reply.byte(0) | reply.byte(1) << 8 | reply.byte(2) << 16 |
                               static_cast<std::uint32_t>(reply.byte(3)) << 24;
  // Number 123456 splits into 12, 34 and 56 and gives "0010112/0034/0056".
  cct.serialText = platform::formatC("00101%u/00%u/00%u", number / 10000, number / 100 % 100, number % 100);
}

void Tavorino::UseEuroCoinSet() {
  for (std::size_t i = 0; i < kEuroCoins.size(); ++i) {
    cct.channelValue[i + 1] = kEuroCoins[i];
    cct.channelName[i + 1] = "EUR";
  }
}

void Tavorino::WriteReport() {
  // Runs before any line is written, so channels 1 to 8 always show the euro set and not the
  // identities read from the trace.
  UseEuroCoinSet();
  output->Clear();
  if (!cct.serialText.empty()) WriteLine("Serial Number " + cct.serialText);
  if (!cct.firmwareText.empty()) WriteLine("Firmware " + cct.firmwareText);
  // A blank line only follows a serial or firmware line.
  if (output->LineCount() > 0) WriteLine(" ");
  WriteLine("Events...");
  if (cct.timeouts > 0) WriteCountLine(cct.timeouts, "Comunication TimeOut.");
  // Starts at 1, so an error code of 0 is never listed.
  for (unsigned code = 1; code < cct.errorCounts.size(); ++code) {
    if (cct.errorCounts[code] == 0) continue;
    WriteLine(
        platform::formatC("\t%s %s (%u)", CountText(cct.errorCounts[code]).c_str(), ErrorText(code).c_str(), code));
  }
  if (cct.validatedRejected > 0) WriteLine(platform::formatC("Coins validated and rejected %i", cct.validatedRejected));
  WriteCoins();
  WriteGarbageCount();
}

void Tavorino::WriteCoins() {
  WriteLine("Coins...");
  std::int64_t total = 0;
  // Channel 0 is skipped, and so is any channel without coins.
  for (std::size_t channel = 1; channel < kChannels; ++channel) {
    if (tavorino.coinCounts[channel] <= 0) continue;
    total += tavorino.coinCounts[channel];
    WriteValueLine(tavorino.coinCounts[channel], cct.channelValue[channel], cct.channelName[channel]);
  }
  WriteLine("      ======");
  WriteLine("Total" + CountText(total, 7));
}
