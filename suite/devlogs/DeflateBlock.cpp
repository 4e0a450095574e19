/*
 * Turns the literals and matches that DeflateState tallies into deflate blocks. Tally packs each
 * item into items_, distances_ and matchFlags_ and counts its codes in the dynamic trees. Flush
 * builds those trees, prices the block as stored, fixed and dynamic, sends the cheapest through
 * the bit writer and clears the block. accountedBits_ sums what every block should cost, and each
 * Flush checks it against the writer's bit count. The length and distance code tables are built at
 * compile time.
 */
#include "suite/devlogs/DeflateBlock.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kLiterals = 256;
constexpr int kEndOfBlock = 256;
constexpr int kLengthCodes = 29;
constexpr int kLiteralLengthCodes = kLiterals + 1 + kLengthCodes;  // 286
constexpr int kDistanceCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kMaxCodeLengthBits = 7;
// Items per block; a block ends one short of this so that matchFlags_ keeps room for the partial
// flag byte Flush stores.
constexpr unsigned kItemCapacity = 0x8000;
// A stored block's length field is 16 bits.
constexpr unsigned kMaxStoredLength = 0xFFFF;

// Code-length symbols: 16 repeats the previous length 3 to 6 times, 17 and 18 repeat zero 3
// to 10 and 11 to 138 times.
constexpr int kRepeatPrevious = 16;
constexpr int kRepeatZeros3To10 = 17;
constexpr int kRepeatZeros11To138 = 18;

// Extra bits per length code; code 28 (length 258) needs none.
constexpr std::array<std::uint8_t, kLengthCodes> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceExtraBits = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                             0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which the header lists the 3-bit code-length code lengths.
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

// The length code of every match length and the distance code of every distance, as
// RFC 1951 lays them out. Distances below 256 are looked up directly, longer ones by their
// bits above the seventh.
struct CodeTables {
  std::array<std::uint8_t, 256> lengthCode{};    // by length - 3
  std::array<std::uint16_t, kLengthCodes> lengthBase{};
  std::array<std::uint8_t, 512> distanceCode{};  // by distance - 1
  std::array<std::uint16_t, kDistanceCodes> distanceBase{};
  int lengthsCovered = 0;
  int distancesCovered = 0;
  int upperDistancesCovered = 0;
};

// Length codes 0 to 27 cover exactly 256 lengths (8 of width 1, then 4 each of 2, 4, 8, 16 and
// 32). Distance codes 0 to 15 cover distances 1 to 256 one by one. Codes 16 to 29 cover the rest
// in steps of 128, filling slots 2 to 255 of the upper half. The static_asserts below check all
// three counts.
constexpr CodeTables makeCodeTables() {
  CodeTables tables;
  int length = 0;
  int code = 0;
  for (; code < kLengthCodes - 1; ++code) {
    tables.lengthBase[code] = static_cast<std::uint16_t>(length);
    for (int n = 0; n < (1 << kLengthExtraBits[code]); ++n) tables.lengthCode[length++] = static_cast<std::uint8_t>(code);
  }
  tables.lengthsCovered = length;
  // Length 258 has a code of its own, though 227 + 31 could also say it.
  tables.lengthCode[255] = static_cast<std::uint8_t>(code);
  tables.lengthBase[code] = 255;

  int distance = 0;
  for (code = 0; code < 16; ++code) {
    tables.distanceBase[code] = static_cast<std::uint16_t>(distance);
    for (int n = 0; n < (1 << kDistanceExtraBits[code]); ++n) {
      tables.distanceCode[distance++] = static_cast<std::uint8_t>(code);
    }
  }
  tables.distancesCovered = distance;
  // From here on, distance counts in units of 128, matching distanceCode's lookup by distance >>
  // 7.
  distance >>= 7;
  for (; code < kDistanceCodes; ++code) {
    tables.distanceBase[code] = static_cast<std::uint16_t>(distance << 7);
    for (int n = 0; n < (1 << (kDistanceExtraBits[code] - 7)); ++n) {
      tables.distanceCode[256 + distance++] = static_cast<std::uint8_t>(code);
    }
  }
  tables.upperDistancesCovered = distance;
  return tables;
}

constexpr CodeTables kTables = makeCodeTables();
static_assert(kTables.lengthsCovered == 256, "ct_init: length != 256");
static_assert(kTables.distancesCovered == 256, "ct_init: dist != 256");
static_assert(kTables.upperDistancesCovered == 256, "ct_init: 256+dist != 512");

constexpr std::array<std::uint8_t, 288> makeFixedLiteralLengths() {
  std::array<std::uint8_t, 288> lengths{};
  // The fixed code: 0 to 143 take 8 bits, 144 to 255 take 9, 256 to 279 take 7, and 280 to 287
  // take 8.
  for (int n = 0; n < 288; ++n) lengths[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
  return lengths;
}

constexpr std::array<std::uint8_t, 288> kFixedLiteralLengths = makeFixedLiteralLengths();
// All 32 five-bit codes, so the code is complete; codes 30 and 31 never occur.
constexpr std::array<std::uint8_t, 32> kFixedDistanceLengths = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                                                5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

// `distance` counts from 0 (a distance of 1).
int distanceCode(unsigned distance) {
  // Example: a distance of 301 arrives as 300, and 300 >> 7 = 2 selects slot 258, which is code 16
  // (base 256, 7 extra bits holding 44).
  return distance < 256 ? kTables.distanceCode[distance] : kTables.distanceCode[256 + (distance >> 7)];
}

enum BlockType : std::uint32_t { kStoredBlock = 0, kFixedBlock = 1, kDynamicBlock = 2 };

// The final flag goes in bit 0 and the type in bits 1 and 2, since the writer sends the low bit
// first.
std::uint32_t blockHeader(BlockType type, bool final) { return (type << 1) | (final ? 1u : 0u); }

}  // namespace

DeflateBlock::DeflateBlock(DeflateBitWriter& output, DeflateFault& fault)
    : output_(output),
      fault_(fault),
      literalTree_(kLiteralLengthCodes, HuffmanTree::kMaxBits, kLengthExtraBits, kLiterals + 1),
      distanceTree_(kDistanceCodes, HuffmanTree::kMaxBits, kDistanceExtraBits),
      codeLengthTree_(kCodeLengthCodes, kMaxCodeLengthBits, kCodeLengthExtraBits),
      fixedLiteralTree_(288, HuffmanTree::kMaxBits),
      fixedDistanceTree_(32, HuffmanTree::kMaxBits),
      items_(kItemCapacity),
      distances_(kItemCapacity),
      matchFlags_(kItemCapacity / 8) {
  // The fixed trees get their lengths only here; Flush uses them only to price and send fixed
  // blocks.
  fixedLiteralTree_.SetLengths(kFixedLiteralLengths, fault_);
  fixedDistanceTree_.SetLengths(kFixedDistanceLengths, fault_);
  StartStream();
}

void DeflateBlock::StartStream() {
  accountedBits_ = 0;
  Clear();
}

void DeflateBlock::Clear() {
  literalTree_.ClearCounts();
  distanceTree_.ClearCounts();
  codeLengthTree_.ClearCounts();
  // Every block ends with an end-of-block code, so it is counted once up front.
  literalTree_.Count(kEndOfBlock);
  itemCount_ = 0;
  matchCount_ = 0;
  flagCount_ = 0;
  pendingFlags_ = 0;
  flagBit_ = 1;
}

bool DeflateBlock::Tally(unsigned distance, unsigned literalOrLength, std::int64_t blockBytes) {
  if (distance == 0) {
    literalTree_.Count(static_cast<int>(literalOrLength));
  } else {
    --distance;
    if (distance >= kMaxDistance || literalOrLength > 255 || distanceCode(distance) >= kDistanceCodes) {
      fault_.Set("ct_tally: bad match");
      return true;
    }
    // Example: a match of 11 bytes arrives as 8, which is length code 8 and literal/length symbol
    // 265.
    literalTree_.Count(kTables.lengthCode[literalOrLength] + kLiterals + 1);
    distanceTree_.Count(distanceCode(distance));
    distances_[matchCount_++] = static_cast<std::uint16_t>(distance);
    // Flag bits fill from the low bit, one per item, with eight items to a byte.
    pendingFlags_ |= static_cast<std::uint8_t>(flagBit_);
  }
  items_[itemCount_++] = static_cast<std::uint8_t>(literalOrLength);
  flagBit_ <<= 1;
  if ((itemCount_ & 7) == 0) {
    matchFlags_[flagCount_++] = pendingFlags_;
    pendingFlags_ = 0;
    flagBit_ = 1;
  }
  // Every 4096 items: end the block early when its data compresses well enough that new
  // codes are likely to pay off.
  if ((itemCount_ & 0xFFF) == 0) {
    // A rough cost: 8 bits for each item plus 5 and the extra bits for each distance code counted.
    std::int64_t estimatedBits = std::int64_t{itemCount_} * 8;
    for (int code = 0; code < kDistanceCodes; ++code) {
      estimatedBits += std::int64_t{distanceTree_.Frequency(code)} * (5 + kDistanceExtraBits[code]);
    }
    // Example: 4096 items with 1000 matches, estimated at 5000 bytes, end a block that covers more
    // than 10000 input bytes.
    if (matchCount_ < itemCount_ / 2 && estimatedBits / 8 < blockBytes / 2) return true;
  }
  return itemCount_ == kItemCapacity - 1 || matchCount_ == kItemCapacity;
}

void DeflateBlock::Flush(const std::uint8_t* stored, std::size_t length, bool final) {
  // Saves the partial last flag byte so that CompressBlock can read flags for all the items.
  matchFlags_[flagCount_] = pendingFlags_;
  std::int64_t dynamicBits = 0;
  std::int64_t fixedBits = 0;
  // Each Build adds its tree's cost to both totals, once with its own lengths and once with the
  // fixed tree's.
  literalTree_.Build(&fixedLiteralTree_, dynamicBits, fixedBits, fault_);
  distanceTree_.Build(&fixedDistanceTree_, dynamicBits, fixedBits, fault_);
  const int codeLengthCodes = BuildCodeLengthTree(dynamicBits);

  // Adds the 3 header bits and rounds up to whole bytes.
  const std::int64_t dynamicBytes = (dynamicBits + 3 + 7) / 8;
  const std::int64_t fixedBytes = (fixedBits + 3 + 7) / 8;
  const std::int64_t bestBytes = std::min(dynamicBytes, fixedBytes);
  // A stored block costs its bytes plus 4 for the length and its complement, so it is chosen only
  // when that is no more than the cheaper coded form. On a tie between fixed and dynamic, the
  // fixed codes win.
  if (stored && length <= kMaxStoredLength && static_cast<std::int64_t>(length) + 4 <= bestBytes) {
    SendStored(stored, length, final);
    // Example: from 13 accounted bits, the header takes them to 16, already a byte boundary, and
    // LEN and NLEN add 32.
    accountedBits_ = ((accountedBits_ + 3 + 7) & ~std::int64_t{7}) + 32 + 8 * static_cast<std::int64_t>(length);
  } else if (fixedBytes == bestBytes) {
    output_.SendBits(blockHeader(kFixedBlock, final), 3);
    CompressBlock(fixedLiteralTree_, fixedDistanceTree_);
    accountedBits_ += 3 + fixedBits;
  } else {
    output_.SendBits(blockHeader(kDynamicBlock, final), 3);
    SendAllTrees(literalTree_.MaxCode() + 1, distanceTree_.MaxCode() + 1, codeLengthCodes);
    CompressBlock(literalTree_, distanceTree_);
    accountedBits_ += 3 + dynamicBits;
  }
  // Any difference means the prices used to choose the block type did not match what was sent.
  if (static_cast<std::uint64_t>(accountedBits_) != output_.BitsSent()) fault_.Set("bad compressed size");
  Clear();
  if (final) {
    // Only the final block pads to a byte and pushes the buffer out, so that BytesWritten covers
    // the whole stream.
    output_.AlignOutput();
    output_.FlushOutput();
  }
}

// The code that sends both trees' code lengths; adds what that costs, and returns how many
// code-length codes the header lists (trailing unused ones in RFC 1951's order left out,
// at least 4).
int DeflateBlock::BuildCodeLengthTree(std::int64_t& dynamicBits) {
  // Extra bits do not matter for counting; the same walk later drives SendAllTrees, so the counts
  // match the symbols sent.
  const auto count = [this](int symbol, std::uint32_t, int) { codeLengthTree_.Count(symbol); };
  ForEachLengthCode(literalTree_, count);
  ForEachLengthCode(distanceTree_, count);
  std::int64_t unused = 0;
  codeLengthTree_.Build(nullptr, dynamicBits, unused, fault_);
  int last = kCodeLengthCodes - 1;
  while (last >= 4 && codeLengthTree_.Length(kCodeLengthOrder[last]) == 0) --last;
  // Three bits for each listed code-length length, plus the 5-bit, 5-bit and 4-bit header counts.
  dynamicBits += 3 * (last + 1) + 5 + 5 + 4;
  return last + 1;
}

// Walks a tree's code lengths as runs: a run of zeros up to 138, a run of a length equal to
// the one before it up to 6, any other up to 7. A short run goes out length by length;
// otherwise zeros become a repeat code, and a non-zero length is sent once (unless it
// repeats the one before the run) and then repeated. `emit` gets each code-length symbol
// with its extra bits.
template <class Emit>
void DeflateBlock::ForEachLengthCode(const HuffmanTree& tree, Emit emit) {
  const int last = tree.MaxCode();
  int previous = -1;
  // previous starts at -1, so the first run's length is always sent before any repeat code.
  int next = tree.Length(0);
  int count = 0;
  int maxCount = next == 0 ? 138 : 7;
  int minCount = next == 0 ? 3 : 4;
  for (int symbol = 0; symbol <= last; ++symbol) {
    const int current = next;
    // -1 past the tree's last code forces the final run to end.
    next = symbol < last ? tree.Length(symbol + 1) : -1;
    if (++count < maxCount && current == next) continue;
    if (count < minCount) {
      // Example: two zeros go out as two 0 symbols rather than as a repeat code.
      for (; count > 0; --count) emit(current, 0, 0);
    } else if (current != 0) {
      // Example: after a 0, five 8s go out as 8 and then symbol 16 with extra 1 (four repeats).
      if (current != previous) {
        emit(current, 0, 0);
        --count;
      }
      if (count < 3 || count > 6) fault_.Set(" 3_6?");
      emit(kRepeatPrevious, static_cast<std::uint32_t>(count - 3), 2);
    } else if (count <= 10) {
      emit(kRepeatZeros3To10, static_cast<std::uint32_t>(count - 3), 3);
    } else {
      // Example: twenty zeros go out as symbol 18 with extra 9.
      emit(kRepeatZeros11To138, static_cast<std::uint32_t>(count - 11), 7);
    }
    count = 0;
    previous = current;
    if (next == 0) {
      maxCount = 138;
      minCount = 3;
    } else if (current == next) {
      // A run cut off at its maximum continues with repeat codes only, because the length before
      // it already matches.
      maxCount = 6;
      minCount = 3;
    } else {
      maxCount = 7;
      minCount = 4;
    }
  }
}

void DeflateBlock::SendCode(int symbol, const HuffmanTree& tree) {
  output_.SendBits(tree.Code(symbol), tree.Length(symbol));
}

void DeflateBlock::SendStored(const std::uint8_t* bytes, std::size_t length, bool final) {
  output_.SendBits(blockHeader(kStoredBlock, final), 3);
  output_.AlignOutput();
  output_.PutShort(static_cast<std::uint16_t>(length));
  // The length's one's complement, truncated to 16 bits.
  output_.PutShort(static_cast<std::uint16_t>(~length));
  // AlignOutput and PutShort have already put the output on a byte boundary, as CopyBytes
  // requires.
  output_.CopyBytes({bytes, length});
}

void DeflateBlock::SendAllTrees(int literalCodes, int distanceCodes, int lengthCodes) {
  if (literalCodes < 257 || distanceCodes < 1 || lengthCodes < 4) fault_.Set("not enough codes");
  if (literalCodes > kLiteralLengthCodes || distanceCodes > kDistanceCodes || lengthCodes > kCodeLengthCodes) {
    fault_.Set("too many codes");
    return;
  }
  // Sends the counts less their minimums: 257 literal/length codes, 1 distance code and 4
  // code-length codes.
  output_.SendBits(static_cast<std::uint32_t>(literalCodes - 257), 5);
  output_.SendBits(static_cast<std::uint32_t>(distanceCodes - 1), 5);
  output_.SendBits(static_cast<std::uint32_t>(lengthCodes - 4), 4);
  for (int rank = 0; rank < lengthCodes; ++rank) {
    output_.SendBits(static_cast<std::uint32_t>(codeLengthTree_.Length(kCodeLengthOrder[rank])), 3);
  }
  const auto send = [this](int symbol, std::uint32_t extra, int extraBits) {
    SendCode(symbol, codeLengthTree_);
    if (extraBits) output_.SendBits(extra, extraBits);
  };
  // The literal tree's lengths come first, then the distance tree's; runs never cross between the
  // two walks.
  ForEachLengthCode(literalTree_, send);
  ForEachLengthCode(distanceTree_, send);
}

void DeflateBlock::CompressBlock(const HuffmanTree& literals, const HuffmanTree& distances) {
  unsigned flags = 0;
  unsigned flagIndex = 0;
  unsigned matchIndex = 0;
  for (unsigned item = 0; item < itemCount_; ++item) {
    // A new flag byte is read every eight items, in the order Tally packed them.
    if ((item & 7) == 0) flags = matchFlags_[flagIndex++];
    const unsigned value = items_[item];
    if ((flags & 1) == 0) {
      SendCode(static_cast<int>(value), literals);
    } else {
      const int lengthCode = kTables.lengthCode[value];
      SendCode(lengthCode + kLiterals + 1, literals);
      // Example: a value of 8 (length 11) sends code 265, then the 1 extra bit 8 - 8 = 0.
      if (const int extra = kLengthExtraBits[lengthCode]) output_.SendBits(value - kTables.lengthBase[lengthCode], extra);
      // Matches take their distances from distances_ in tally order.
      const unsigned distance = distances_[matchIndex++];
      const int code = distanceCode(distance);
      if (code >= kDistanceCodes) {
        fault_.Set("bad d_code");
        return;
      }
      SendCode(code, distances);
      if (const int extra = kDistanceExtraBits[code]) output_.SendBits(distance - kTables.distanceBase[code], extra);
    }
    flags >>= 1;
  }
  SendCode(kEndOfBlock, literals);
}
