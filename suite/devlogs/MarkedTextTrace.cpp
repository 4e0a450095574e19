/*
 * Finds marker lines in a text trace and passes the two lines after each to a callback as command
 * and reply records.
 */
#include "suite/devlogs/MarkedTextTrace.h"

#include "suite/devlogs/TextLineReader.h"
#include "suite/devlogs/TraceText.h"

void ReadMarkedTextTrace(const std::string& path, std::string_view marker,
                         const std::function<void(const TraceRecord& command, const TraceRecord& reply)>& onPair) {
  TextLineReader reader(path);
  std::string line;
  std::string commandLine;
  std::string replyLine;
  while (reader.next(line)) {
    if (!line.starts_with(marker)) continue;
    // Both lines are taken even when one starts with the marker; a marker lacking either ends the
    // scan.
    if (!reader.next(commandLine) || !reader.next(replyLine)) return;
    onPair(TextLineRecord('C', 0, commandLine, false), TextLineRecord('R', StatusAfter(replyLine, "="), replyLine, false));
  }
}
