/*
 * Measures the throughput of SHA-256, HMAC-SHA256 and MD5 with Google Benchmark. One template
 * timing loop takes any callable that digests a string and returns its digest, and three wrappers
 * fit each digest function to that shape. Each registration's argument sets the input length in
 * bytes.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "suite/links/cloud/Digests.h"

// Throughput of the digests over inputs the size of a signed text and of a large file.

namespace {

template <typename Digest>
void digestThroughput(benchmark::State& state, Digest digest) {
  const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(digest(bytes));
  // Reporting bytes lets the output show a rate: at 1 << 20, each iteration counts 1,048,576
  // bytes.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

std::array<std::uint8_t, 32> sha256Of(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest;
  sha256(bytes, digest);
  return digest;
}

std::array<std::uint8_t, 32> hmacOf(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest;
  hmacSha256("orbanex-bench-key-000", bytes, digest);
  return digest;
}

std::array<std::uint8_t, 16> md5Of(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest;
  md5OfString(bytes, digest);
  return digest;
}

}  // namespace

BENCHMARK_CAPTURE(digestThroughput, sha256, sha256Of)->Arg(128)->Arg(1 << 20);
BENCHMARK_CAPTURE(digestThroughput, hmacSha256, hmacOf)->Arg(128);
BENCHMARK_CAPTURE(digestThroughput, md5, md5Of)->Arg(128)->Arg(1 << 20);
