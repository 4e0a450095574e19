#include "suite/devlogs/SCR.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

// Covers the EBDS text reader too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<SCR>(data, size, "SCR30.log");
  return 0;
}
