#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "suite/devlogs/Ana.h"

class FieldRecord;

/// One counted entry of the controller log: a command received, an error or a warning.
struct DolmEntry {
  std::string name;  // the key, at most 99 characters
  std::string text;  // its description, at most 199 characters
  std::int64_t count = 0;
  std::int32_t amount = 0;  // cents moved by a command, in the controller's 32-bit arithmetic
};

/// Entries by name, visited in byte order of the names.
using DolmTable = std::map<std::string, DolmEntry>;

/// Analyser of the controller's own log ("dolm%i.log"): free text, one event per line, read by
/// keywords into the machine's identity (log family, dates, versions, serial, machine id,
/// cycle totals), its errors, cash boxes not detected, warnings, the commands it received
/// with the money they moved, and the time its operations took. The log is Windows-1252
/// text; a UTF-8 byte-order mark at its start (the day-log split writes one) is skipped.
class DOLM : public Ana {
 public:
  /// Analyses the log at `tracePath` at once.
  explicit DOLM(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

 protected:
  void WriteReport() override;
  /// Hands each line to ParseLine, without its newline and a CR before it; lines longer
  /// than the reader's 1023 characters carry no keyword the log writes and are passed over.
  void ParseTextLog() override;
  void Reset() override;
  /// The controller log holds no command and reply records.
  void OnPacket(const TraceRecord&, const TraceRecord&) override {}

 private:
  static constexpr std::size_t kCashBoxes = 4;
  // Controller families, as the report numbers them.
  static constexpr int kVeldras = 1;
  static constexpr int kMorvantile = 2;
  static constexpr int kNodrix = 3;
  static constexpr std::int64_t kNoMinimumYet = 1073741823;

  void ParseLine(std::string& line);
  void OnReceivedCommand(const FieldRecord& tokens);
  void OnCommandResponse(const std::string& line);
  void OnResponse(const FieldRecord& tokens, const std::string& line);
  void OnCycleTotals(const FieldRecord& tokens);
  void OnVeldrasEvent(const FieldRecord& tokens, const std::string& line);
  void OnEvent(const FieldRecord& tokens, const std::string& line);
  void StartOperation(std::int64_t ticks);
  void EndOperation(const std::string& line, std::int64_t ticks);

  /// Counts the key in the table: one more, or a new entry with the text; an empty key counts
  /// as "C_INTERNAL".
  static DolmEntry& AddCount(DolmTable& table, std::string_view key, std::string_view text);

  void WriteIdentity();
  void WriteEntries(const char* title, const DolmTable& table, std::string_view hiddenName);
  void WriteCashBoxErrors();
  void WriteCommands();
  void WriteOperationTimes();

  struct Counters {
    DolmTable commands;
    DolmTable errors;
    DolmTable warnings;
    std::array<std::int64_t, kCashBoxes> cashBoxErrors{};
    std::string dateText;
    std::string serialText;
    std::string machineIdText;
    std::string versionText;
    std::string maxTimeText;  // time of day of the longest operation's end
    std::string minTimeText;
    bool busy = false;                    // an operation is running
    bool movementPending = true;          // the next value event counts an operation with movement
    std::vector<std::int64_t> durations;  // milliseconds, one per timed operation
    int family = kNodrix;
    std::int64_t totalTime = 0;
    std::int64_t operationCount = 0;
    std::int64_t operationsWithMovement = 0;
    std::int64_t startTicks = 0;
    std::int64_t maxTime = 0;
    std::int64_t minTime = kNoMinimumYet;
    std::int64_t coinCycles = 0;
    std::int64_t noteCycles = 0;
  };
  Counters dolm;
};
