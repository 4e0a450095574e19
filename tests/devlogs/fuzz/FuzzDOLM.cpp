/*
 * Fuzz entry: writes each input as a DOLM trace and runs a whole analysis and report.
 */
#include "suite/devlogs/DOLM.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<DOLM>(data, size, "dolm3.log");
  return 0;
}
