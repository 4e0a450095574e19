/*
 * Fuzz entry: writes each input as trace UBA00.log and runs a whole analysis with ID003 wrapped in
 * PairRecorder.
 */
#include "suite/devlogs/ID003.h"
#include "tests/devlogs/PairRecorder.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<PairRecorder<ID003>>(data, size, "UBA00.log");
  return 0;
}
