/*
 * Fuzz entry: writes each input as a ZLT trace and runs a whole analysis and report.
 */
#include "suite/devlogs/ZLT.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<ZLT>(data, size, "ZLT00.log");
  return 0;
}
