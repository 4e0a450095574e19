#include "suite/devlogs/NV11.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

// Covers the SSP base too: its text reader, pairing rules and shared reply decoders.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  analyseFuzzTrace<NV11>(data, size, "NF03.log");
  return 0;
}
