#pragma once

#include <cstdint>
#include <span>

/// Continues a CRC-32 (the zip polynomial, reflected, with the ones before and after) over
/// more bytes: start with 0, and the result after the last piece is the checksum.
std::uint32_t Crc32Update(std::uint32_t crc, std::span<const std::uint8_t> bytes);
