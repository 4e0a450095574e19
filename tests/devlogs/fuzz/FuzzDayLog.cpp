#include <string_view>

#include "suite/devlogs/DayLog.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SplitDayLog(std::string_view(reinterpret_cast<const char*>(data), size), "4.log", fuzzFolder());
  return 0;
}
