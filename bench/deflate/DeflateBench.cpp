// Compresses the same inputs with our deflate compressor and with zlib's raw deflate at level
// 8, in the same run: text day logs, binary device traces, random bytes and one repeated
// byte, each of the sizes given in MB (default 1 16 64). Prints both compressed sizes, their
// difference in %, and both speeds in MB/s of input. Each stream is inflated again with
// zlib, so the figures are for streams that decode to their input.
//
// usage: deflate_bench [MB ...]

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/devlogs/DayLogGenerator.h"
#include "tests/devlogs/MemoryDeflate.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

struct Run {
  std::string stream;
  double seconds = 0;
};

Run timed(const std::function<std::string()>& compress) {
  const auto start = std::chrono::steady_clock::now();
  Run run{compress(), 0};
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

std::string zlibDeflate(const std::string& input) {
  z_stream stream{};
  if (deflateInit2(&stream, 8, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string output(deflateBound(&stream, input.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  const int result = deflate(&stream, Z_FINISH);
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? output : std::string();
}

bool inflatesTo(const std::string& stream, const std::string& input) {
  std::string output(input.size() + 1, '\0');
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) return false;
  inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = reinterpret_cast<Bytef*>(output.data());
  inflater.avail_out = static_cast<uInt>(output.size());
  const bool ended = inflate(&inflater, Z_FINISH) == Z_STREAM_END && inflater.total_out == input.size();
  inflateEnd(&inflater);
  return ended && output.compare(0, input.size(), input) == 0;
}

std::string randomBytes(std::size_t size) {
  std::mt19937_64 random(42);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

void compare(const char* name, double megabytes, const std::string& input, DeflateState& state) {
  const Run ours = timed([&] { return deflateText(input, &state); });
  const Run zlib = timed([&] { return zlibDeflate(input); });
  if (!inflatesTo(ours.stream, input) || !inflatesTo(zlib.stream, input)) {
    std::printf("%-14s %6.1f  a stream does not inflate to its input\n", name, megabytes);
    std::exit(1);
  }
  const double difference = 100.0 * (static_cast<double>(ours.stream.size()) - static_cast<double>(zlib.stream.size())) /
                            static_cast<double>(zlib.stream.size());
  std::printf("%-14s %6.1f %12zu %12zu %+8.2f %10.1f %10.1f\n", name, megabytes, ours.stream.size(),
              zlib.stream.size(), difference, input.size() / kMegabyte / ours.seconds,
              input.size() / kMegabyte / zlib.seconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 16, 64};

  DeflateState state;  // reused, as an archive reuses it for its entries
  std::printf("%-14s %6s %12s %12s %8s %10s %10s\n", "input", "MB", "ours bytes", "zlib bytes", "diff %",
              "ours MB/s", "zlib MB/s");
  for (const double megabytes : sizes) {
    const auto size = static_cast<std::size_t>(megabytes * kMegabyte);
    compare("day logs", megabytes, DayLogGenerator(1).generate(size).substr(0, size), state);
    compare("binary traces", megabytes, DayLogGenerator(2).generateBinaryTraces(size).substr(0, size), state);
    compare("random bytes", megabytes, randomBytes(size), state);
    compare("one byte", megabytes, std::string(size, 'x'), state);
  }
  return 0;
}
