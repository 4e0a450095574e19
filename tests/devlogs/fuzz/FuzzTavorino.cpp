/*
 * Fuzz entry: writes each input as a Tavorino trace and runs a whole analysis and report.
 */
#include "suite/devlogs/Tavorino.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<Tavorino>(data, size, "Bulk10.log");
  return 0;
}
