#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "suite/devlogs/BinaryTraceReader.h"
#include "suite/devlogs/OwnedFile.h"
#include "suite/devlogs/ReportSink.h"
#include "suite/devlogs/TraceRecord.h"

class AnalysisNotifier;

/// Root of the device-log analysers. An analyser lives for one analysis: its constructor
/// reads the trace and fills its counters, `Report` writes the statistics once, and its
/// creator destroys it. Every index a trace byte gives is checked against its table; an
/// out-of-range entry is ignored.
class Ana {
 public:
  virtual ~Ana() = default;
  Ana(const Ana&) = delete;
  Ana& operator=(const Ana&) = delete;

  /// One analysis run of the trace: reset, then the binary reader when the file begins with
  /// a record kind ('C' or 'R'), else the text reader. A missing file, or one that is not a
  /// regular file, counts nothing.
  void Load();

  /// Writes the report into `output` and into the report file beside the trace; the first
  /// line written by this analyser starts the file anew.
  void Report(ReportSink& output);

  /// "hh:mm:ss-ticks" of a record's time, e.g. 01:02:05-512.
  static std::string FormatTime(const TraceRecord& record);

  /// The report file of a trace: the folder ".txt" beside it and the trace's name with
  /// ".txt" in place of its extension (Logs/ZLT01.log -> Logs/.txt/ZLT01.txt).
  static std::filesystem::path ReportFileOf(const std::string& tracePath);

 protected:
  Ana(std::string tracePath, AnalysisNotifier* noticeTarget);

  /// The class's report lines, through WriteLine.
  virtual void WriteReport() = 0;
  /// Reads the text form of the trace, calling OnPacket once per command and reply.
  virtual void ParseTextLog() = 0;
  /// Reads the binary form with 11-byte record headers.
  virtual void ParseBinaryLog();
  /// Puts the counters back to their starting values; may run twice in one analysis. Each
  /// class resets its base and then its own counters.
  virtual void Reset();
  /// Counts one command and the reply the controller received for it.
  virtual void OnPacket(const TraceRecord& command, const TraceRecord& reply) = 0;

  /// Appends a line to the report's sink and to the report file; a report file that cannot
  /// be written is skipped, the sink still gets the line.
  void WriteLine(const std::string& text);
  /// "\t<count> <text>", the count right-aligned in `width` characters.
  void WriteCountLine(std::int64_t count, const std::string& text, int width = 4);
  /// "\t<count><amount> <name>": a count of coins or notes of one value, the amount in 7
  /// characters.
  void WriteValueLine(std::int64_t count, std::int64_t cents, const std::string& name);
  /// "Garbage Bytes %i" when the binary trace held bytes outside records.
  void WriteGarbageCount();
  /// Reads the whole binary trace, pairing its records; `onUnansweredCommand` runs for a
  /// command that no reply follows.
  void ReadBinaryTrace(BinaryTraceReader::Layout layout, const std::function<void()>& onUnansweredCommand);

  /// A count right-aligned in `width` characters.
  static std::string CountText(std::int64_t count, int width = 4);
  /// An amount in cents as currency units with two decimals, right-aligned in `width`.
  static std::string AmountText(std::int64_t cents, int width = 7);
  /// A duration in milliseconds as seconds with two decimals (hundredths cut off, not
  /// rounded), right-aligned in `width`.
  static std::string SecondsText(std::int64_t milliseconds, int width);

  /// What one run of the analysis counts. Each analyser class keeps its own in a struct like
  /// this, and its Reset puts the whole struct back to its starting values, so nothing counted
  /// in one run can leak into the next.
  struct Counters {
    std::int64_t garbageCount = 0;  // bytes of a binary trace that started no record
  };

  AnalysisNotifier* notifier;  // may be null: notices are then not shown
  std::string path;
  ReportSink* output = nullptr;
  Counters ana;

 private:
  // Opens the report file for the lines of one report: anew for this analyser's first line,
  // else to append.
  void OpenReportFile();

  bool reportStarted_ = false;
  OwnedFile reportFile_;  // open while a report is written
};
