/*
 * Measures the throughput of SHA-256, HMAC-SHA256 and MD5 with Google Benchmark, one function per
 * digest. Each builds its input of state.range(0) 'x' bytes and its digest array once, outside the
 * timed loop, so neither is rebuilt per iteration. DoNotOptimize on the array keeps the digest
 * call from being dropped.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "suite/links/Digests.h"

// Throughput of the digests over inputs the size of a signed text and of a large file.

namespace {

void BM_Sha256(benchmark::State& state) {
  const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
  std::array<std::uint8_t, 32> digest;
  for (auto _ : state) {
    sha256(bytes, digest);
    benchmark::DoNotOptimize(digest);
  }
  // Bytes per iteration give a rate in the report; with Arg(1 << 20), that is 1,048,576 bytes
  // each.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_HmacSha256(benchmark::State& state) {
  const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
  std::array<std::uint8_t, 32> digest;
  for (auto _ : state) {
    hmacSha256("orbanex-bench-key-000", bytes, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Md5(benchmark::State& state) {
  const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
  std::array<std::uint8_t, 16> digest;
  for (auto _ : state) {
    md5OfString(bytes, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Sha256)->Arg(128)->Arg(1 << 20);
BENCHMARK(BM_HmacSha256)->Arg(128);
BENCHMARK(BM_Md5)->Arg(128)->Arg(1 << 20);
