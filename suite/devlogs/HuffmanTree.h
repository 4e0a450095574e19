#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "suite/devlogs/DeflateStreams.h"

/// The Huffman code of one alphabet of a deflate block (literals and lengths, distances, or
/// code lengths): built from the counts of the block's symbols with its lengths limited to a
/// maximum, or set from given lengths (the fixed codes). Codes are kept bit-reversed, ready
/// for the least-significant-first bit output.
class HuffmanTree {
 public:
  static constexpr int kMaxSymbols = 288;
  static constexpr int kMaxBits = 15;

  /// An alphabet of `symbols` symbols whose codes are at most `maxLength` bits; symbol
  /// `extraBase + i` is followed by `extraBits[i]` extra bits.
  HuffmanTree(int symbols, int maxLength, std::span<const std::uint8_t> extraBits = {}, int extraBase = 0);

  void ClearCounts();
  void Count(int symbol) { ++frequency_[symbol]; }
  std::uint32_t Frequency(int symbol) const { return frequency_[symbol]; }

  /// Builds the code from the counts. Adds to `codedBits` what the counted symbols cost with
  /// this code, and to `fixedBits`, when `fixed` is given, what they cost with that one. At
  /// least two symbols get a code, so every code is complete.
  void Build(const HuffmanTree* fixed, std::int64_t& codedBits, std::int64_t& fixedBits, DeflateFault& fault);
  /// Gives the symbols these code lengths, in order.
  void SetLengths(std::span<const std::uint8_t> lengths, DeflateFault& fault);

  /// The highest symbol that has a code.
  int MaxCode() const { return maxCode_; }
  int Length(int symbol) const { return length_[symbol]; }
  std::uint16_t Code(int symbol) const { return code_[symbol]; }

 private:
  static constexpr int kHeapSize = 2 * 286 + 1;

  int ExtraBits(int symbol) const;
  bool Smaller(int node, int other) const;
  void SiftDown(int position);
  void AssignLengths(const HuffmanTree* fixed, std::int64_t& codedBits, std::int64_t& fixedBits);
  void AssignCodes(DeflateFault& fault);

  int symbols_;
  int maxLength_;
  std::span<const std::uint8_t> extraBits_;
  int extraBase_;
  int maxCode_ = -1;

  // Leaves first, then the inner nodes made while building.
  std::array<std::uint32_t, kHeapSize> frequency_{};
  std::array<std::uint16_t, kHeapSize> parent_{};
  std::array<std::uint8_t, kHeapSize> length_{};
  std::array<std::uint8_t, kHeapSize> depth_{};
  std::array<std::uint16_t, kMaxSymbols> code_{};
  std::array<int, kMaxBits + 1> lengthCount_{};

  // heap_[1..heapLength_] is a min-heap of nodes; heap_[heapMax_..] holds the nodes taken
  // out, the most frequent first.
  std::array<int, kHeapSize> heap_{};
  int heapLength_ = 0;
  int heapMax_ = kHeapSize;
};
