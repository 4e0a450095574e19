#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProfileFile.h"

// Any bytes read as an ini file; a value written into them reads back, and leaves the file's
// encoding and its other values as they were.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ProfileFile before(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)before.formProblem();
  const std::optional<std::string> other = before.value("Fuzz", "other");
  const platform::ProfileFile after(before.bytesWithValue("fuzz", "k", "v\xE2\x82\xAC x", "\r\n"));
  if (after.value("FUZZ", "K") != "v\xE2\x82\xAC x") std::abort();
  if (after.value("fuzz", "other") != other) std::abort();
  if (after.encoding() != before.encoding()) std::abort();
  return 0;
}
