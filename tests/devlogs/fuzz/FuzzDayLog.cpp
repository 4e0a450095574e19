/*
 * Fuzz entry: writes each input as a day log and passes it to SplitDayLog with the shared fuzz
 * folder.
 */
#include "suite/devlogs/DayLog.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SplitDayLog(fuzzTrace(data, size, "LOG4.LOG"), "4.log", fuzzFolder());
  return 0;
}
