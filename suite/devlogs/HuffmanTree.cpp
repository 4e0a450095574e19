#include "suite/devlogs/HuffmanTree.h"

#include <algorithm>

namespace {

std::uint16_t reverseBits(unsigned code, int length) {
  unsigned reversed = 0;
  for (int i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return static_cast<std::uint16_t>(reversed);
}

}  // namespace

HuffmanTree::HuffmanTree(int symbols, int maxLength, std::span<const std::uint8_t> extraBits, int extraBase)
    : symbols_(symbols), maxLength_(maxLength), extraBits_(extraBits), extraBase_(extraBase) {}

void HuffmanTree::ClearCounts() { std::fill_n(frequency_.begin(), symbols_, 0u); }

int HuffmanTree::ExtraBits(int symbol) const {
  const int index = symbol - extraBase_;
  return index >= 0 && index < static_cast<int>(extraBits_.size()) ? extraBits_[index] : 0;
}

// Ties go to the node of the shallower subtree, which keeps codes short.
bool HuffmanTree::Smaller(int node, int other) const {
  return frequency_[node] < frequency_[other] ||
         (frequency_[node] == frequency_[other] && depth_[node] <= depth_[other]);
}

void HuffmanTree::SiftDown(int position) {
  const int node = heap_[position];
  int child = position * 2;
  while (child <= heapLength_) {
    if (child < heapLength_ && Smaller(heap_[child + 1], heap_[child])) ++child;
    if (Smaller(node, heap_[child])) break;
    heap_[position] = heap_[child];
    position = child;
    child *= 2;
  }
  heap_[position] = node;
}

void HuffmanTree::Build(const HuffmanTree* fixed, std::int64_t& codedBits, std::int64_t& fixedBits,
                        DeflateFault& fault) {
  heapLength_ = 0;
  heapMax_ = kHeapSize;
  maxCode_ = -1;
  for (int symbol = 0; symbol < symbols_; ++symbol) {
    if (frequency_[symbol] != 0) {
      heap_[++heapLength_] = maxCode_ = symbol;
      depth_[symbol] = 0;
    } else {
      length_[symbol] = 0;
    }
  }
  // A code needs two symbols: a padding symbol that is never sent makes up the second (and
  // the first, for an alphabet not used at all). It gets one bit, which the costs leave out.
  while (heapLength_ < 2) {
    const int padding = maxCode_ < 2 ? ++maxCode_ : 0;
    heap_[++heapLength_] = padding;
    frequency_[padding] = 1;
    depth_[padding] = 0;
    codedBits -= 1;
    if (fixed) fixedBits -= fixed->length_[padding];
  }
  for (int position = heapLength_ / 2; position >= 1; --position) SiftDown(position);

  int node = symbols_;
  do {
    const int least = heap_[1];
    heap_[1] = heap_[heapLength_--];
    SiftDown(1);
    const int next = heap_[1];
    heap_[--heapMax_] = least;
    heap_[--heapMax_] = next;
    frequency_[node] = frequency_[least] + frequency_[next];
    depth_[node] = static_cast<std::uint8_t>(std::max(depth_[least], depth_[next]) + 1);
    parent_[least] = parent_[next] = static_cast<std::uint16_t>(node);
    heap_[1] = node++;
    SiftDown(1);
  } while (heapLength_ >= 2);
  heap_[--heapMax_] = heap_[1];

  AssignLengths(fixed, codedBits, fixedBits);
  AssignCodes(fault);
}

// Each node's length is its parent's plus one, from the root down. Leaves that would pass
// the maximum are moved up by splitting a leaf of the deepest level that still has room;
// then the lengths are handed out again, the least frequent symbols getting the longest.
void HuffmanTree::AssignLengths(const HuffmanTree* fixed, std::int64_t& codedBits, std::int64_t& fixedBits) {
  lengthCount_.fill(0);
  length_[heap_[heapMax_]] = 0;
  int overflow = 0;
  for (int position = heapMax_ + 1; position < kHeapSize; ++position) {
    const int node = heap_[position];
    int bits = length_[parent_[node]] + 1;
    if (bits > maxLength_) {
      bits = maxLength_;
      ++overflow;
    }
    length_[node] = static_cast<std::uint8_t>(bits);
    if (node > maxCode_) continue;
    ++lengthCount_[bits];
    const std::int64_t extra = ExtraBits(node);
    codedBits += frequency_[node] * (bits + extra);
    if (fixed) fixedBits += frequency_[node] * (fixed->length_[node] + extra);
  }
  if (overflow == 0) return;

  do {
    int bits = maxLength_ - 1;
    while (lengthCount_[bits] == 0) --bits;
    --lengthCount_[bits];
    lengthCount_[bits + 1] += 2;
    --lengthCount_[maxLength_];
    overflow -= 2;
  } while (overflow > 0);

  int position = kHeapSize;
  for (int bits = maxLength_; bits != 0; --bits) {
    for (int left = lengthCount_[bits]; left != 0;) {
      const int node = heap_[--position];
      if (node > maxCode_) continue;
      if (length_[node] != bits) {
        codedBits += (static_cast<std::int64_t>(bits) - length_[node]) * frequency_[node];
        length_[node] = static_cast<std::uint8_t>(bits);
      }
      --left;
    }
  }
}

// Canonical codes: shorter codes first, and in symbol order within one length.
void HuffmanTree::AssignCodes(DeflateFault& fault) {
  std::array<unsigned, kMaxBits + 1> nextCode{};
  unsigned code = 0;
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    code = (code + static_cast<unsigned>(lengthCount_[bits - 1])) << 1;
    nextCode[bits] = code;
  }
  if (code + static_cast<unsigned>(lengthCount_[kMaxBits]) - 1 != (1u << kMaxBits) - 1) {
    fault.Set("inconsistent bit counts");
  }
  for (int symbol = 0; symbol <= maxCode_; ++symbol) {
    const int length = length_[symbol];
    if (length != 0) code_[symbol] = reverseBits(nextCode[length]++, length);
  }
}

void HuffmanTree::SetLengths(std::span<const std::uint8_t> lengths, DeflateFault& fault) {
  lengthCount_.fill(0);
  maxCode_ = static_cast<int>(lengths.size()) - 1;
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    length_[symbol] = lengths[symbol];
    if (lengths[symbol] != 0) ++lengthCount_[lengths[symbol]];
  }
  AssignCodes(fault);
}
