/*
 * Fuzz entry: writes each input as a SmartPayout trace and runs a whole analysis and report.
 */
#include "suite/devlogs/SmartPayout.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<SmartPayout>(data, size, "Payout03.log");
  return 0;
}
