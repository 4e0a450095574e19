/*
 * Holds the base of every trace analyser. Load chooses the binary or text reader from the trace's
 * first byte. Both readers feed command and reply pairs to the subclass's OnPacket. Report then
 * lets the subclass write its lines through WriteLine, which sends each line to the sink and to a
 * report file next to the trace. The file is opened lazily, on the first line of a report: it is
 * truncated for this analyser's first report, appended to after that, and closed once each report
 * ends.
 */
#include "suite/devlogs/Ana.h"

#include <cstdio>
#include <system_error>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/OwnedFile.h"
#include "suite/devlogs/ReadAheadFile.h"

namespace fs = std::filesystem;

Ana::Ana(std::string tracePath, AnalysisNotifier* noticeTarget) : notifier(noticeTarget), path(std::move(tracePath)) {}

void Ana::Load() {
  Reset();
  std::error_code error;
  // The error_code overload does not throw. A directory or a missing path gives a null file, and
  // the text reader then finds nothing to read.
  const OwnedFile file(fs::is_regular_file(path, error) ? std::fopen(path.c_str(), "rb") : nullptr);
  if (!file) {
    ParseTextLog();  // finds nothing to read either
    return;
  }
  // An empty file gives EOF here and goes to the text reader.
  const int first = std::fgetc(file.get());
  // Text traces of the ZLT device begin with "ZLT", which no record kind matches either.
  if (first == 'C' || first == 'R') {
    ParseBinaryLog();
  } else {
    ParseTextLog();
  }
}

void Ana::ParseBinaryLog() {
  // Load has already reset the counters; this second reset covers callers that invoke
  // ParseBinaryLog directly.
  Reset();
  ReadBinaryTrace(BinaryTraceReader::Layout::Plain, nullptr);
}

void Ana::Reset() { ana = {}; }

void Ana::ReadBinaryTrace(BinaryTraceReader::Layout layout, const std::function<void()>& onUnansweredCommand) {
  ReadAheadFile file(path);  // an unreadable trace is read as an empty one
  BinaryTraceReader reader(file, layout);
  TraceRecord command;
  TraceRecord reply;
  // Only complete pairs reach OnPacket; an unanswered command calls the callback when one is given
  // and is otherwise skipped.
  for (auto step = reader.next(command, reply); step != BinaryTraceReader::Step::End; step = reader.next(command, reply)) {
    if (step == BinaryTraceReader::Step::Pair) {
      OnPacket(command, reply);
    } else if (onUnansweredCommand) {
      onUnansweredCommand();
    }
  }
  // Added rather than assigned, so garbage counted in the same run stays in the total.
  ana.garbageCount += reader.garbage();
}

void Ana::Report(ReportSink& sink) {
  output = &sink;
  WriteReport();
  output = nullptr;
  // Closing the file here means the next Report on this analyser appends to it, since
  // reportStarted_ stays set.
  reportFile_.reset();
}

fs::path Ana::ReportFileOf(const std::string& tracePath) {
  const fs::path trace(tracePath);
  const fs::path folder = trace.has_parent_path() ? trace.parent_path() : fs::path(".");
  std::string name = trace.filename().string();
  // Only the last extension is removed: "a.b.log" gives "a.b.txt".
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return folder / ".txt" / (name + ".txt");
}

void Ana::WriteLine(const std::string& text) {
  if (output) output->AddLine(text);
  if (path.empty()) return;
  if (!reportFile_) OpenReportFile();  // after a failure, each line tries again
  if (!reportFile_) return;
  std::fwrite(text.data(), 1, text.size(), reportFile_.get());
  std::fputc('\n', reportFile_.get());
}

void Ana::OpenReportFile() {
  const fs::path file = ReportFileOf(path);
  std::error_code ignored;  // an unwritable report folder shows as a file that does not open
  fs::create_directory(file.parent_path(), ignored);
  // Once any open has succeeded, later reports append and do not overwrite.
  reportFile_.reset(std::fopen(file.c_str(), reportStarted_ ? "a" : "w"));
  if (reportFile_) reportStarted_ = true;
}

void Ana::WriteCountLine(std::int64_t count, const std::string& text, int width) {
  WriteLine(platform::formatC("\t%s %s", CountText(count, width).c_str(), text.c_str()));
}

void Ana::WriteValueLine(std::int64_t count, std::int64_t cents, const std::string& name) {
  WriteLine(platform::formatC("\t%s%s %s", CountText(count).c_str(), AmountText(cents).c_str(), name.c_str()));
}

void Ana::WriteGarbageCount() {
  if (ana.garbageCount > 0) {
    WriteLine(platform::formatC("Garbage Bytes %lld", static_cast<long long>(ana.garbageCount)));
  }
}

std::string Ana::FormatTime(const TraceRecord& record) {
  // 45296 seconds with ticks 7 gives "12:34:56-7"; hours are not wrapped at 24.
  return platform::formatC("%02i:%02i:%02i-%i", record.seconds / 3600, record.seconds / 60 % 60, record.seconds % 60,
                           record.ticks);
}

std::string Ana::CountText(std::int64_t count, int width) {
  return platform::formatC("%*lld", width, static_cast<long long>(count));
}

std::string Ana::AmountText(std::int64_t cents, int width) {
  return platform::formatC("%*.2lf", width, static_cast<double>(cents) / 100.0);
}

// Milliseconds become hundredths by integer division, which AmountText shows as seconds: 12345
// gives 1234, shown as "12.34".
std::string Ana::SecondsText(std::int64_t milliseconds, int width) { return AmountText(milliseconds / 10, width); }
