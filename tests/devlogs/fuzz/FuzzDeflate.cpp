#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/devlogs/MemoryDeflate.h"

// Compresses a source made from the input and inflates the stream with zlib: it must give the
// source back exactly and end at its last byte. The first byte chooses how many varied copies
// of the rest make the source (up to 32, so sources pass the window's slide), how the source
// is handed out and how small the output buffer is.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string source;
  for (int copy = 0; copy <= (control & 31); ++copy) {
    for (char byte : body) source += static_cast<char>(byte ^ (copy & (control >> 5)));
  }
  const std::size_t piece = (control & 0x40) ? 1 + control % 7 : source.size() + 1;
  const std::size_t buffer = (control & 0x80) ? 2 + control % 5 : 16384;

  static DeflateState state;  // one state for every input, as an archive keeps one for its entries
  const std::string stream = deflateText(source, &state, piece, buffer);

  std::string inflated(source.size() + 1, '\0');
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) std::abort();
  inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = reinterpret_cast<Bytef*>(inflated.data());
  inflater.avail_out = static_cast<uInt>(inflated.size());
  const int result = inflate(&inflater, Z_FINISH);
  const bool same = result == Z_STREAM_END && inflater.avail_in == 0 && inflater.total_out == source.size() &&
                    std::memcmp(inflated.data(), source.data(), source.size()) == 0;
  inflateEnd(&inflater);
  if (!same) std::abort();
  return 0;
}
