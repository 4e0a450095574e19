#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "suite/devlogs/CounterTable.h"
#include "suite/devlogs/EBDS.h"

/// Analyser of the SCR note recycler, which speaks EBDS: the device's identity texts, rejected
/// notes, jams, failures, communication time-outs and status reports, and the notes per
/// denomination at the start, stacked into the recycler or the cash box, paid out, held at the
/// end and credited. A message's data byte 0 is its control byte, whose bit 0 is the
/// acknowledge toggle; a reply arrived when its status is 5.
class SCR : public EBDS {
 public:
  /// Analyses the trace at `tracePath` at once.
  explicit SCR(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

  /// A note as a 9-byte descriptor gives it: its value in cents and its currency.
  struct Note {
    std::int64_t value = 0;
    std::string currency;
  };

  /// The note described at data byte `first`: currency (3 letters), base value (3 digits),
  /// exponent sign ('+' or another), exponent (2 digits); worth base x 10^exponent x 100
  /// cents. A descriptor that starts with a zero byte, holds a non-digit or gives a value
  /// outside 0..2^31-1 is an unknown note: no currency, value 0.
  static Note NoteAt(const TraceRecord& record, std::size_t first);

 protected:
  void WriteReport() override;
  void Reset() override;
  void OnPacket(const TraceRecord& command, const TraceRecord& reply) override;

 private:
  static constexpr std::size_t kNoteTypes = 8;  // 1 to 7
  static constexpr std::uint8_t kFirstStatus = 0xFA;
  static constexpr std::size_t kStatuses = 4;  // 0xFA to 0xFD

  void OnAuxiliaryReply(const TraceRecord& command, const TraceRecord& reply);
  void OnExtendedReply(const TraceRecord& command, const TraceRecord& reply);
  void OnStatusReply(const TraceRecord& reply);
  void OnExtendedStatus(const TraceRecord& reply);
  void OnOmnibusStatus(const TraceRecord& reply);
  void OnNoteCountReply(const TraceRecord& command, const TraceRecord& reply);
  void OnMissingNotes(const TraceRecord& reply);
  void OnUsageCounters(const TraceRecord& reply);
  static CounterEntry& NoteIn(CounterTable& table, const Note& note);

  void WriteIdentity();
  void WriteEvents();
  void WriteNotes(const char* title, const CounterTable& table, bool unknownByName = false);

  struct Counters {
    CounterTable initialNoteMap;  // the notes first reported, per denomination
    CounterTable finalNoteMap;
    CounterTable stackedNoteMap;  // into the cash box
    CounterTable recycledNoteMap;
    CounterTable dispensedNoteMap;
    CounterTable creditedNoteMap;
    std::array<std::int64_t, kStatuses> statusCount{};  // stacker full, power up, bill path opened, missing notes
    std::array<std::int64_t, kNoteTypes> missingNotes{};
    std::int64_t rejectedCount = 0;
    std::int64_t jamCount = 0;
    std::int64_t failureCount = 0;
    std::int64_t commTimeoutCount = 0;
    std::int64_t totalNoteCycles = 0;
    std::string deviceText;  // distinct texts, comma-separated
    std::string serialList;
    std::string firmwareList;
    std::string dataBlockText;
    // The status bits as the last omnibus reply gave them, to count their edges.
    bool jamLatch = false;
    bool failureLatch = false;
    bool powerUpLatch = false;
    bool stackerFullLatch = false;
    bool billPathLatch = false;
    bool creditLatch = false;    // a credited note is not stacked yet
    bool initialWindow = false;  // the first note counts are being read
  };
  Counters scr;
};
