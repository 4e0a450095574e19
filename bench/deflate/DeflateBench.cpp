// Compresses the same inputs with our deflate compressor and with zlib's raw deflate at level
// 8, in the same run: text day logs, binary device traces, random bytes and one repeated
// byte, each of the sizes given in MB (default 1 16 64). Prints both compressed sizes, their
// difference in %, and both speeds in MB/s of input (medians of the runs, with their range).
// Each side compresses in a fresh process, with a fresh compressor state as an archive's first
// entry has, their order alternating from run to run (3 runs unless --runs says otherwise).
// Each stream is inflated again with zlib, so the figures are for streams that decode to
// their input.
//
// usage: deflate_bench [--runs N] [MB ...]

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/devlogs/DayLogGenerator.h"
#include "bench/support/SideBySide.h"
#include "tests/devlogs/MemoryDeflate.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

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

// The side's figures: seconds to compress the input and the stream's size; none when the
// stream does not inflate to the input.
enum Figure : std::size_t { kSeconds, kBytes };

SideFigures compressed(const std::string& input, const std::function<std::string(const std::string&)>& compress) {
  const auto start = std::chrono::steady_clock::now();
  const std::string stream = compress(input);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!inflatesTo(stream, input)) return {};
  return {seconds, static_cast<double>(stream.size())};
}

void compare(const char* name, double megabytes, const std::string& input, int runs) {
  const SideRuns figures = alternate(
      runs, {[&] {
               DeflateState state;
               return compressed(input, [&state](const std::string& text) { return deflateText(text, &state); });
             },
             [&] { return compressed(input, zlibDeflate); }});
  if (!complete(figures)) {
    std::printf("%-14s %6.1f  a stream does not inflate to its input\n", name, megabytes);
    std::exit(1);
  }
  const double ours = figures[0].front()[kBytes];
  const double zlib = figures[1].front()[kBytes];
  const double inputMegabytes = static_cast<double>(input.size()) / kMegabyte;
  const Spread oursSeconds = spreadOf(figure(figures[0], kSeconds));
  const Spread zlibSeconds = spreadOf(figure(figures[1], kSeconds));
  std::printf("%-14s %6.1f %12.0f %12.0f %+8.2f %8.1f [%6.1f-%6.1f] %8.1f [%6.1f-%6.1f]\n", name, megabytes, ours, zlib,
              100.0 * (ours - zlib) / zlib, inputMegabytes / oursSeconds.median, inputMegabytes / oursSeconds.high,
              inputMegabytes / oursSeconds.low, inputMegabytes / zlibSeconds.median, inputMegabytes / zlibSeconds.high,
              inputMegabytes / zlibSeconds.low);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const auto [runs, sizes] = sizedRuns(argc, argv, {1, 16, 64});

  std::printf("%-14s %6s %12s %12s %8s %24s %24s\n", "input", "MB", "ours bytes", "zlib bytes", "diff %",
              "ours MB/s [range]", "zlib MB/s [range]");
  for (const double megabytes : sizes) {
    const auto size = static_cast<std::size_t>(megabytes * kMegabyte);
    compare("day logs", megabytes, DayLogGenerator(1).generate(size).substr(0, size), runs);
    compare("binary traces", megabytes, DayLogGenerator(2).generateBinaryTraces(size).substr(0, size), runs);
    compare("random bytes", megabytes, randomBytes(size), runs);
    compare("one byte", megabytes, std::string(size, 'x'), runs);
  }
  return 0;
}
