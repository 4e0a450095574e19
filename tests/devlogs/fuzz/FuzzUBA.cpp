#include "suite/devlogs/UBA.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

// Covers the ID003 text reader too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<UBA>(data, size, "UBA00.log");
  return 0;
}
