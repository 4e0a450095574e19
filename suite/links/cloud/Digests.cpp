/*
 * Hashes in memory with SHA-256 and MD5 for request signing. Both hashes share two helpers.
 * feedBlocks copies bytes into a 64-byte waiting block and compresses each full block. padMessage
 * builds the closing bytes and feeds them back through the hash's own update, so the final block
 * is compressed the same way. HMAC runs SHA-256 twice over the key XORed with two pads.
 * computeHmacSha256 takes its key from the settings. hexText turns the MD5 of a body into the text
 * that signingText appends.
 */
#include "suite/links/cloud/Digests.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "suite/links/settings/SettingsTable.h"

namespace {

// SHA-256 and MD5 both work on 64-byte blocks, and HMAC pads its key to the same size.
constexpr std::size_t kBlockSize = 64;

// One constant is added per SHA-256 round, indexed by the round number t.
constexpr std::array<std::uint32_t, 64> kSha256RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// MD5's per-step shift amounts and the constants floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<int, 64> kMd5Shifts = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::array<std::uint32_t, 64> kMd5Constants = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// SHA-256 reads its message words most significant byte first; MD5 uses readLittleEndian below.
std::uint32_t readBigEndian(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

std::uint32_t readLittleEndian(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[3]) << 24 | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[0];
}

void writeBigEndian(std::uint32_t word, std::uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
}

void writeLittleEndian(std::uint32_t word, std::uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// Both hashes close a message the same way: 0x80, zeros up to 56 bytes of the last block,
// then the 64-bit bit length (in the hash's own byte order).
template <typename Update>
void padMessage(std::uint64_t bitLength, std::size_t pending, bool bigEndian, Update update) {
  // Room for the worst case: 64 bytes of 0x80 and zeros plus the 8-byte length. This happens when
  // exactly 56 bytes are pending.
  std::array<std::uint8_t, kBlockSize + 8> padding{};
  padding[0] = 0x80;
  // Worked example: pending 3 gives fill 53, so 61 bytes close a 64-byte block. Pending 60 gives
  // fill 60, so 68 bytes close this block and fill a further one.
  const std::size_t fill = pending < 56 ? 56 - pending : 120 - pending;  // 0x80 and the zeros
  for (int i = 0; i < 8; ++i) {
    // The 64-bit bit length is written most significant byte first for SHA-256 and least
    // significant first for MD5.
    const int shift = bigEndian ? 56 - 8 * i : 8 * i;
    padding[fill + i] = static_cast<std::uint8_t>(bitLength >> shift);
  }
  // The padding goes through the normal update so that it lands behind the pending bytes and
  // triggers the last one or two compressions.
  update(std::string_view(reinterpret_cast<const char*>(padding.data()), fill + 8));
}

// Fills the waiting block and hands every full block to `compress`; returns the bytes still
// waiting.
template <typename Compress>
std::size_t feedBlocks(std::array<std::uint8_t, kBlockSize>& block, std::size_t pending, std::string_view bytes,
                       Compress compress) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t remaining = bytes.size();
  while (remaining > 0) {
    // Example: with 60 bytes pending and 10 arriving, 4 bytes complete the block, it is
    // compressed, and the loop stores the remaining 6 as the new pending count.
    const std::size_t take = std::min(remaining, kBlockSize - pending);
    std::memcpy(block.data() + pending, data, take);
    pending += take;
    data += take;
    remaining -= take;
    if (pending == kBlockSize) {
      compress(block.data());
      pending = 0;
    }
  }
  return pending;
}

// Views bytes as a string_view so arrays can be fed to the update functions.
std::string_view asBytes(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void sha256Transform(Sha256State& state, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> schedule;
  // The first 16 schedule words are the block itself; each later word mixes four earlier ones.
  for (int t = 0; t < 16; ++t) schedule[t] = readBigEndian(block + 4 * t);
  for (int t = 16; t < 64; ++t) {
    const std::uint32_t s0 = std::rotr(schedule[t - 15], 7) ^ std::rotr(schedule[t - 15], 18) ^ (schedule[t - 15] >> 3);
    const std::uint32_t s1 = std::rotr(schedule[t - 2], 17) ^ std::rotr(schedule[t - 2], 19) ^ (schedule[t - 2] >> 10);
    schedule[t] = schedule[t - 16] + s0 + schedule[t - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state.words;
  for (int t = 0; t < 64; ++t) {
    const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t first = h + sum1 + choose + kSha256RoundConstants[t] + schedule[t];
    const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    h = g;
    g = f;
    f = e;
    e = d + first;
    d = c;
    c = b;
    b = a;
    a = first + sum0 + majority;
  }
  const std::array<std::uint32_t, 8> rounds = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) state.words[i] += rounds[i];
}

void sha256Update(Sha256State& state, std::string_view bytes) {
  // The length counts every byte fed, including padding. That is why sha256Final reads it before
  // padding.
  state.bitLength += std::uint64_t(bytes.size()) * 8;
  // feedBlocks leaves fewer than 64 bytes waiting, so the count fits in 32 bits.
  state.pending = static_cast<std::uint32_t>(feedBlocks(
      state.block, state.pending, bytes, [&state](const std::uint8_t* block) { sha256Transform(state, block); }));
}

void sha256Final(Sha256State& state, std::span<std::uint8_t, 32> digest) {
  const std::uint64_t bitLength = state.bitLength;
  // The state is spent afterwards: its words and length include the padding, so a new state is
  // needed for another digest.
  padMessage(bitLength, state.pending, true, [&state](std::string_view padding) { sha256Update(state, padding); });
  for (std::size_t i = 0; i < 8; ++i) writeBigEndian(state.words[i], digest.data() + 4 * i);
}

void sha256(std::string_view bytes, std::span<std::uint8_t> out) {
  Sha256State state;
  sha256Update(state, bytes);
  std::array<std::uint8_t, 32> digest;
  sha256Final(state, digest);
  // Writes min(out.size(), 32) bytes. hmacSha256 relies on this when it hashes a long key into its
  // 64-byte pad, leaving the last 32 bytes zero.
  std::copy_n(digest.begin(), std::min(out.size(), digest.size()), out.begin());
}

std::size_t hmacSha256(std::string_view key, std::string_view message, std::span<std::uint8_t, 32> out) {
  std::array<std::uint8_t, kBlockSize> paddedKey{};
  // A key of up to 64 bytes is copied and zero-filled to 64; a longer one is replaced by its
  // 32-byte SHA-256 digest.
  if (key.size() > kBlockSize) {
    sha256(key, paddedKey);
  } else {
    std::memcpy(paddedKey.data(), key.data(), key.size());
  }
  std::array<std::uint8_t, kBlockSize> innerPad;
  std::array<std::uint8_t, kBlockSize> outerPad;
  // The same padded key is XORed with 0x36 for the inner pass and with 0x5c for the outer pass.
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    innerPad[i] = paddedKey[i] ^ 0x36;
    outerPad[i] = paddedKey[i] ^ 0x5c;
  }
  // The inner digest is SHA-256 of the inner pad followed by the message. The outer hash covers
  // the outer pad followed by those 32 bytes, and that result is the HMAC.
  Sha256State inner;
  sha256Update(inner, asBytes(innerPad));
  sha256Update(inner, message);
  std::array<std::uint8_t, 32> innerDigest;
  sha256Final(inner, innerDigest);

  Sha256State outer;
  sha256Update(outer, asBytes(outerPad));
  sha256Update(outer, asBytes(innerDigest));
  sha256Final(outer, out);
  return out.size();
}

std::size_t computeHmacSha256(std::string_view message, std::span<std::uint8_t, 32> out) {
  // The key is read from the settings on every call, so a changed key takes effect with the next
  // request.
  return hmacSha256(settings::cloudHmacKey.value(), message, out);
}

// Runs 64 steps in four rounds of 16. Each round has its own mixing function and message-word
// order. Examples: step 17 uses word (5·17+1)%16 = 6, step 33 uses (3·33+5)%16 = 8, and step 49
// uses (7·49)%16 = 7.
void md5Transform(std::array<std::uint32_t, 4>& words, const std::array<std::uint32_t, 16>& message) {
  auto [a, b, c, d] = words;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t mixed;
    int index;
    if (i < 16) {
      mixed = (b & c) | (~b & d);
      index = i;
    } else if (i < 32) {
      mixed = (d & b) | (~d & c);
      index = (5 * i + 1) % 16;
    } else if (i < 48) {
      mixed = b ^ c ^ d;
      index = (3 * i + 5) % 16;
    } else {
      mixed = c ^ (b | ~d);
      index = (7 * i) % 16;
    }
    // Each step rotates the sum left by its shift and adds it to b. The four registers then move
    // one place: a←d, d←c, c←b.
    const std::uint32_t rotated = std::rotl(a + mixed + kMd5Constants[i] + message[index], kMd5Shifts[i]);
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  words[0] += a;
  words[1] += b;
  words[2] += c;
  words[3] += d;
}

void md5Update(Md5State& state, std::string_view bytes) {
  // MD5 keeps no pending field; the number of bytes waiting in the block is always byteLength %
  // 64. That is why feedBlocks' return value can be dropped.
  const std::size_t pending = state.byteLength % kBlockSize;
  state.byteLength += bytes.size();
  feedBlocks(state.block, pending, bytes, [&state](const std::uint8_t* block) {
    std::array<std::uint32_t, 16> message;
    // MD5 reads its sixteen message words least significant byte first.
    for (std::size_t i = 0; i < 16; ++i) message[i] = readLittleEndian(block + 4 * i);
    md5Transform(state.words, message);
  });
}

void md5Final(Md5State& state, std::span<std::uint8_t, 16> digest) {
  // The length is taken before padding because md5Update adds the padding bytes to byteLength.
  const std::uint64_t bitLength = state.byteLength * 8;
  padMessage(bitLength, state.byteLength % kBlockSize, false,
             [&state](std::string_view padding) { md5Update(state, padding); });
  for (std::size_t i = 0; i < 4; ++i) writeLittleEndian(state.words[i], digest.data() + 4 * i);
}

void md5OfString(std::string_view text, std::span<std::uint8_t, 16> digest) {
  Md5State state;
  md5Update(state, text);
  md5Final(state, digest);
}

std::string hexText(std::span<const std::uint8_t> bytes) {
  // Example: the byte 0xAB becomes "ab", high nibble first.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}
