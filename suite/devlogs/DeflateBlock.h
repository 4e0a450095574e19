#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "suite/devlogs/DeflateBitWriter.h"
#include "suite/devlogs/DeflateStreams.h"
#include "suite/devlogs/HuffmanTree.h"

/// One block of a deflate stream: the literals and matches found since the last block, the
/// counts of their codes, and the choice of how to send them (stored, with the fixed codes or
/// with codes of its own, whichever is smallest).
class DeflateBlock {
 public:
  /// A match reaches back at most this far, so that it never needs the bytes a slide drops.
  static constexpr unsigned kMaxDistance = 32768 - 262;

  DeflateBlock(DeflateBitWriter& output, DeflateFault& fault);

  /// Starts a new stream with an empty block.
  void StartStream();
  /// Empties the block.
  void Clear();
  /// Records a literal byte (distance 0), or a match of `literalOrLength` + 3 bytes that
  /// starts `distance` bytes back. `blockBytes` is the input the block covers before this
  /// item. True when the block should end after this item.
  bool Tally(unsigned distance, unsigned literalOrLength, std::int64_t blockBytes);
  /// Sends the block. `stored` points at its `length` input bytes while they are still at
  /// hand (else null); the final block ends on a byte boundary with everything written.
  void Flush(const std::uint8_t* stored, std::size_t length, bool final);

 private:
  int BuildCodeLengthTree(std::int64_t& dynamicBits);
  template <class Emit>
  void ForEachLengthCode(const HuffmanTree& tree, Emit emit);
  void SendCode(int symbol, const HuffmanTree& tree);
  void SendStored(const std::uint8_t* bytes, std::size_t length, bool final);
  void SendAllTrees(int literalCodes, int distanceCodes, int lengthCodes);
  void CompressBlock(const HuffmanTree& literals, const HuffmanTree& distances);

  DeflateBitWriter& output_;
  DeflateFault& fault_;

  HuffmanTree literalTree_;
  HuffmanTree distanceTree_;
  HuffmanTree codeLengthTree_;
  HuffmanTree fixedLiteralTree_;
  HuffmanTree fixedDistanceTree_;

  std::vector<std::uint8_t> items_;        // literal bytes, or match lengths - 3
  std::vector<std::uint16_t> distances_;   // match distances - 1
  std::vector<std::uint8_t> matchFlags_;   // one bit per item, set for a match
  unsigned itemCount_ = 0;
  unsigned matchCount_ = 0;
  unsigned flagCount_ = 0;
  std::uint8_t pendingFlags_ = 0;
  unsigned flagBit_ = 1;

  std::int64_t accountedBits_ = 0;  // what the blocks so far should have sent
};
