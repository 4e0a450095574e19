/*
 * Turns ZipEntryRecord fields into the byte images of the local file header, the central directory
 * header and the end record. LittleEndianBytes appends values low byte first in chained calls.
 * addCommonFields writes the run that both headers share, so the two always agree. A local
 * header's length depends only on the name length, so rewriting it with final values keeps its
 * size.
 */
#include "suite/devlogs/ZipHeaders.h"

#include <string_view>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint16_t kExtendedTimestampId = 0x5455;  // "UT"
// Flag bits for the modification, access and creation times of the extended-timestamp field.
constexpr std::uint8_t kAllThreeTimes = 0x07;
// One flag byte and three 4-byte times.
constexpr std::uint16_t kLocalTimestampSize = 13;
// One flag byte and the 4-byte modification time.
constexpr std::uint16_t kCentralTimestampSize = 5;

class LittleEndianBytes {
 public:
  LittleEndianBytes& u8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  // Low byte first: 0x1234 becomes 0x34 then 0x12.
  LittleEndianBytes& u16(std::uint16_t value) { return u8(static_cast<std::uint8_t>(value)).u8(static_cast<std::uint8_t>(value >> 8)); }
  LittleEndianBytes& u32(std::uint32_t value) {
    return u16(static_cast<std::uint16_t>(value)).u16(static_cast<std::uint16_t>(value >> 16));
  }
  LittleEndianBytes& text(std::string_view value) {
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    return *this;
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// AddFile caps names at 259 bytes, so this cast never truncates.
std::uint16_t nameLength(const ZipEntryRecord& entry) { return static_cast<std::uint16_t>(entry.name.size()); }

// The fields that the local and the central header share, from the version needed on.
void addCommonFields(LittleEndianBytes& bytes, const ZipEntryRecord& entry) {
  bytes.u16(ZipEntryRecord::kVersionNeeded)
      .u16(entry.flags)
      .u16(entry.method)
      .u32(entry.dosTimestamp)
      .u32(entry.crc)
      .u32(entry.compressedSize)
      .u32(entry.uncompressedSize)
      .u16(nameLength(entry));
}

}  // namespace

std::vector<std::uint8_t> LocalHeaderBytes(const ZipEntryRecord& entry) {
  LittleEndianBytes bytes;
  bytes.u32(kLocalHeaderSignature);
  addCommonFields(bytes, entry);
  // The extra field's length (4 bytes of ID and size plus the data) precedes the name; the field
  // itself follows the name.
  bytes.u16(4 + kLocalTimestampSize).text(entry.name);
  bytes.u16(kExtendedTimestampId).u16(kLocalTimestampSize).u8(kAllThreeTimes);
  bytes.u32(entry.modified).u32(entry.accessed).u32(entry.created);
  return bytes.take();
}

std::vector<std::uint8_t> CentralHeaderBytes(const ZipEntryRecord& entry) {
  LittleEndianBytes bytes;
  bytes.u32(kCentralHeaderSignature).u16(ZipEntryRecord::kVersionMadeBy);
  addCommonFields(bytes, entry);
  bytes.u16(4 + kCentralTimestampSize)
      .u16(0)  // comment length
      .u16(0)  // disk number start
      .u16(0)  // internal attributes
      .u32(entry.externalAttributes)
      .u32(entry.localHeaderOffset)
      .text(entry.name);
  bytes.u16(kExtendedTimestampId).u16(kCentralTimestampSize).u8(kAllThreeTimes).u32(entry.modified);
  return bytes.take();
}

std::vector<std::uint8_t> EndRecordBytes(std::uint16_t entries, std::uint32_t directorySize,
                                         std::uint32_t directoryOffset) {
  LittleEndianBytes bytes;
  // A single-disk archive: the entry count on this disk and the total count are the same value.
  bytes.u32(kEndRecordSignature)
      .u16(0)  // this disk
      .u16(0)  // disk with the central directory
      .u16(entries)
      .u16(entries)
      .u32(directorySize)
      .u32(directoryOffset)
      .u16(0);  // comment length
  return bytes.take();
}
