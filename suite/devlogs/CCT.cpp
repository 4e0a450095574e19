/*
 * Holds the ccTalk analyser base. It reads text traces as three-line groups, or binary traces in
 * the ccTalk layout. Each header token is moved out of the data into the record's header field.
 * Unanswered binary commands count as timeouts. The placeholder channel tables and the error
 * counter live in the cct counters, which Reset clears after the base ones.
 */
#include "suite/devlogs/CCT.h"

#include <array>
#include <utility>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/TextLineReader.h"
#include "suite/devlogs/TraceText.h"

namespace {

// The first byte token of a ccTalk line is the message's header; the data follow it. The
// text record's length still counts the header token.
TraceRecord ccTalkRecord(char kind, std::uint8_t status, std::string_view line) {
  TraceRecord record = TextLineRecord(kind, status, line, line.find('[') != std::string_view::npos);
  // Tokens "02 00 01" give header 02 and data 00 01 0. The length stays 3 because it still counts
  // the header.
  record.header = record.data[0];
  for (std::size_t i = 1; i < record.length; ++i) record.data[i - 1] = record.data[i];
  if (record.length > 0) record.data[record.length - 1] = 0;
  return record;
}

// A group is one non-digit line followed by two lines that start with digits: the command and the
// reply.
bool isGroup(const std::array<std::string, 3>& lines) {
  return !BeginsWithDigit(lines[0]) && BeginsWithDigit(lines[1]) && BeginsWithDigit(lines[2]);
}

}  // namespace

CCT::CCT(std::string tracePath, AnalysisNotifier* noticeTarget) : Ana(std::move(tracePath), noticeTarget) {}

void CCT::ParseTextLog() {
  TextLineReader reader(path);
  if (!reader.isOpen()) return;
  std::array<std::string, 3> lines;
  // Each group starts three fresh lines, so lines inside a finished group are never reused.
  while (reader.next(lines[0]) && reader.next(lines[1]) && reader.next(lines[2])) {
    // The window slides one line at a time until it holds a group, and stops at the end of the
    // trace.
    while (!isGroup(lines)) {
      lines[0] = std::move(lines[1]);
      lines[1] = std::move(lines[2]);
      if (!reader.next(lines[2])) return;
    }
    OnPacket(ccTalkRecord('C', 0, lines[1]), ccTalkRecord('R', StatusAfter(lines[2], "#"), lines[2]));
  }
}

void CCT::ParseBinaryLog() {
  // A command with no reply right after it counts as a timeout.
  ReadBinaryTrace(BinaryTraceReader::Layout::CcTalk, [this] { ++cct.timeouts; });
}

std::array<std::int32_t, CCT::kChannels> CCT::PlaceholderValues() {
  std::array<std::int32_t, kChannels> values{};
  // The channel values are just the indexes 0 to kChannels - 1.
  for (std::size_t i = 0; i < kChannels; ++i) values[i] = static_cast<std::int32_t>(i);
  return values;
}

std::array<std::string, CCT::kChannels> CCT::PlaceholderNames() {
  std::array<std::string, kChannels> names;
  names.fill("cha");
  return names;
}

void CCT::Reset() {
  Ana::Reset();
  cct = {};
}

void CCT::CountError(unsigned code) {
  // Codes past the table's end are dropped and not counted.
  if (code < cct.errorCounts.size()) ++cct.errorCounts[code];
}
