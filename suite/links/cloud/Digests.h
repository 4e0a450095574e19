#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// SHA-256 (FIPS 180-4), HMAC-SHA256 (RFC 2104) and MD5 (RFC 1321), as the cloud API's
// request signatures need them. Each state lives on the caller's side, so any thread may
// hash at any time.

/// A SHA-256 computation in progress.
struct Sha256State {
  std::uint64_t bitLength = 0;
  std::array<std::uint32_t, 8> words = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::uint32_t pending = 0;  // bytes waiting in `block`
  std::array<std::uint8_t, 64> block{};
};

/// The compression function over one 64-byte block.
void sha256Transform(Sha256State& state, const std::uint8_t* block);

/// Feeds bytes; full blocks are compressed at once.
void sha256Update(Sha256State& state, std::string_view bytes);

/// Pads and closes the message and writes the digest, big-endian.
void sha256Final(Sha256State& state, std::span<std::uint8_t, 32> digest);

/// The SHA-256 digest of the bytes; only the first min(out.size(), 32) bytes are written.
void sha256(std::string_view bytes, std::span<std::uint8_t> out);

/// HMAC-SHA256 of the message under the key (a key longer than 64 bytes is hashed first);
/// returns 32, the number of bytes written.
std::size_t hmacSha256(std::string_view key, std::string_view message, std::span<std::uint8_t, 32> out);

/// HMAC-SHA256 of the message under the cloud key of the settings; returns 32.
std::size_t computeHmacSha256(std::string_view message, std::span<std::uint8_t, 32> out);

/// An MD5 computation in progress.
struct Md5State {
  std::uint64_t byteLength = 0;
  std::array<std::uint32_t, 4> words = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::array<std::uint8_t, 64> block{};
};

/// The compression function over sixteen little-endian message words.
void md5Transform(std::array<std::uint32_t, 4>& words, const std::array<std::uint32_t, 16>& message);

/// Feeds bytes.
void md5Update(Md5State& state, std::string_view bytes);

/// Pads and closes the message and writes the digest (the words, little-endian).
void md5Final(Md5State& state, std::span<std::uint8_t, 16> digest);

/// The MD5 digest of the text's bytes.
void md5OfString(std::string_view text, std::span<std::uint8_t, 16> digest);

/// Bytes as lower-case hexadecimal text, two digits per byte.
std::string hexText(std::span<const std::uint8_t> bytes);
