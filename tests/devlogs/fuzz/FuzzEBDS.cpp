/*
 * Fuzz entry: writes each input as trace SCR30.log and runs a whole analysis with EBDS wrapped in
 * PairRecorder.
 */
#include "suite/devlogs/EBDS.h"
#include "tests/devlogs/PairRecorder.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<PairRecorder<EBDS>>(data, size, "SCR30.log");
  return 0;
}
