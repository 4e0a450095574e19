#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One entry of a zip archive as its headers carry it.
struct ZipEntryRecord {
  static constexpr std::uint16_t kVersionMadeBy = 0x0B17;  // host 11, version 2.3
  static constexpr std::uint16_t kVersionNeeded = 20;
  static constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
  static constexpr std::uint16_t kMaximumCompressionFlag = 0x0002;
  static constexpr std::uint16_t kStored = 0;
  static constexpr std::uint16_t kDeflated = 8;

  std::uint16_t flags = kDataDescriptorFlag;
  std::uint16_t method = kDeflated;
  std::uint32_t dosTimestamp = 0;  // time in the low half, date in the high half
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint32_t externalAttributes = 0;
  std::uint32_t localHeaderOffset = 0;
  std::string name;  // UTF-8, with "/" between folders
  // Low 32 bits of the source's Unix times, for the extended-timestamp fields.
  std::uint32_t modified = 0;
  std::uint32_t accessed = 0;
  std::uint32_t created = 0;
};

/// The local file header with its extended-timestamp field (all three times).
std::vector<std::uint8_t> LocalHeaderBytes(const ZipEntryRecord& entry);
/// The central directory header with its extended-timestamp field (the modification time).
std::vector<std::uint8_t> CentralHeaderBytes(const ZipEntryRecord& entry);
/// The end of central directory record.
std::vector<std::uint8_t> EndRecordBytes(std::uint16_t entries, std::uint32_t directorySize,
                                         std::uint32_t directoryOffset);
