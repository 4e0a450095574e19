#include "suite/devlogs/DeflateState.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr unsigned kHalfWindow = 32768;
constexpr unsigned kWindowSize = 2 * kHalfWindow;
constexpr unsigned kWindowMask = kHalfWindow - 1;
constexpr unsigned kHashBits = 15;
constexpr unsigned kHashSize = 1u << kHashBits;
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kHashShift = 5;  // three shifts push a byte out of the 15 bits
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;
constexpr unsigned kMaxDistance = DeflateBlock::kMaxDistance;
constexpr unsigned kSlideAt = kHalfWindow + kMaxDistance;
constexpr unsigned kTooFar = 4096;  // a 3-byte match further back costs more than its literals

// The tuning of level 8.
constexpr unsigned kGoodLength = 32;
constexpr unsigned kLazyLimit = 128;
constexpr unsigned kNiceLength = 258;
constexpr unsigned kMaxChain = 1024;

// How many of the bytes at `a` and `b` agree, up to a whole match; eight at a time.
unsigned commonLength(const std::uint8_t* a, const std::uint8_t* b) {
  unsigned length = 0;
  for (; length + 8 <= kMaxMatch; length += 8) {
    std::uint64_t left;
    std::uint64_t right;
    std::memcpy(&left, a + length, 8);
    std::memcpy(&right, b + length, 8);
    if (const std::uint64_t differ = left ^ right) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
      return length + static_cast<unsigned>(bit) / 8;
    }
  }
  while (length < kMaxMatch && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

DeflateState::DeflateState()
    : output_(fault_), block_(output_, fault_), window_(kWindowSize), head_(kHashSize), prev_(kHalfWindow) {}

void DeflateState::StartWindow() {
  std::fill(head_.begin(), head_.end(), 0u);
  stringStart_ = 0;
  blockStart_ = 0;
  matchStart_ = 0;
  matchLength_ = kMinMatch - 1;
  prevLength_ = kMinMatch - 1;
  prevMatch_ = 0;
  matchAvailable_ = false;
  niceLength_ = kNiceLength;
  lookahead_ = static_cast<unsigned>(streams_->Read(window_));
  endOfInput_ = lookahead_ == 0;
  if (!endOfInput_ && lookahead_ < kMinLookahead) FillWindow();
  hash_ = (unsigned{window_[0]} << kHashShift) ^ window_[1];
}

// Position 0 stands for "none", so the stream's first byte is never a match source.
unsigned DeflateState::InsertString(unsigned position) {
  hash_ = ((hash_ << kHashShift) ^ window_[position + 2]) & kHashMask;
  const unsigned candidate = head_[hash_];
  prev_[position & kWindowMask] = candidate;
  head_[hash_] = position;
  return candidate;
}

// The longest match at the string start along the candidate's chain, at least as long as
// the previous one to count; `matchStart_` gets where it starts.
unsigned DeflateState::LongestMatch(unsigned candidate) {
  if (stringStart_ > kWindowSize - kMinLookahead) {
    fault_.Set("insufficient lookahead");
    return prevLength_;
  }
  unsigned chainLeft = prevLength_ >= kGoodLength ? kMaxChain / 4 : kMaxChain;
  const std::uint8_t* const scan = window_.data() + stringStart_;
  const unsigned limit = stringStart_ > kMaxDistance ? stringStart_ - kMaxDistance : 0;
  unsigned best = prevLength_;
  do {
    if (candidate >= stringStart_) {
      fault_.Set("no future");
      break;
    }
    const std::uint8_t* const match = window_.data() + candidate;
    // A longer match must agree at the best length's last byte and the one after it; those
    // differ most often, so they are looked at first.
    if (match[best] != scan[best] || match[best - 1] != scan[best - 1] || match[0] != scan[0] ||
        match[1] != scan[1]) {
      continue;
    }
    const unsigned length = commonLength(scan, match);
    if (length > best) {
      matchStart_ = candidate;
      best = length;
      if (length >= niceLength_) break;
    }
  } while ((candidate = prev_[candidate & kWindowMask]) > limit && --chainLeft != 0);
  return best;
}

// Keeps at least a whole match and the next string ahead of the string start, until the
// source ends: slides the window down by half when the string start nears its end.
void DeflateState::FillWindow() {
  do {
    unsigned room = kWindowSize - lookahead_ - stringStart_;
    if (stringStart_ >= kSlideAt) {
      SlideWindow();
      room += kHalfWindow;
    }
    if (endOfInput_) return;
    if (room < 2) {
      fault_.Set("more < 2");
      return;
    }
    const std::size_t got = streams_->Read({window_.data() + stringStart_ + lookahead_, room});
    if (got == 0) {
      endOfInput_ = true;
    } else {
      lookahead_ += static_cast<unsigned>(got);
    }
  } while (lookahead_ < kMinLookahead && !endOfInput_);
}

void DeflateState::SlideWindow() {
  std::memcpy(window_.data(), window_.data() + kHalfWindow, kHalfWindow);
  matchStart_ -= kHalfWindow;
  stringStart_ -= kHalfWindow;
  blockStart_ -= kHalfWindow;
  const auto lower = [](std::uint32_t& position) { position = position >= kHalfWindow ? position - kHalfWindow : 0; };
  std::for_each(head_.begin(), head_.end(), lower);
  std::for_each(prev_.begin(), prev_.end(), lower);
}

// Lazy evaluation: a match found at one position is held back while the next position may
// start a longer one; then the better of the two goes out, the other position as a literal.
void DeflateState::DeflateLazy() {
  while (lookahead_ > 0) {
    const unsigned candidate = lookahead_ >= kMinMatch ? InsertString(stringStart_) : 0;
    prevLength_ = matchLength_;
    prevMatch_ = matchStart_;
    matchLength_ = kMinMatch - 1;
    if (candidate != 0 && prevLength_ < kLazyLimit && stringStart_ - candidate <= kMaxDistance) {
      niceLength_ = std::min(niceLength_, lookahead_);
      matchLength_ = std::min(LongestMatch(candidate), lookahead_);
      if (matchLength_ == kMinMatch && stringStart_ - matchStart_ > kTooFar) matchLength_ = kMinMatch - 1;
    }

    if (prevLength_ >= kMinMatch && matchLength_ <= prevLength_) {
      const unsigned availableEnd = stringStart_ + lookahead_;
      const bool endBlock = block_.Tally(stringStart_ - 1 - prevMatch_, prevLength_ - kMinMatch, BlockBytes());
      lookahead_ -= prevLength_ - 1;
      for (unsigned left = prevLength_ - 2; left > 0; --left) {
        ++stringStart_;
        if (stringStart_ + kMinMatch <= availableEnd) InsertString(stringStart_);
      }
      ++stringStart_;
      matchAvailable_ = false;
      matchLength_ = kMinMatch - 1;
      if (endBlock) EndBlock(false);
    } else if (matchAvailable_) {
      if (block_.Tally(0, window_[stringStart_ - 1], BlockBytes())) EndBlock(false);
      ++stringStart_;
      --lookahead_;
    } else {
      matchAvailable_ = true;
      ++stringStart_;
      --lookahead_;
    }
    if (lookahead_ < kMinLookahead) FillWindow();
    if (Failed()) return;
  }
  if (matchAvailable_) block_.Tally(0, window_[stringStart_ - 1], BlockBytes());
  EndBlock(true);
}

void DeflateState::EndBlock(bool final) {
  const std::uint8_t* stored = blockStart_ >= 0 ? window_.data() + blockStart_ : nullptr;
  block_.Flush(stored, static_cast<std::size_t>(BlockBytes()), final);
  blockStart_ = stringStart_;
}

std::uint32_t DeflateCompress(DeflateState& state, DeflateStreams& streams, std::span<std::uint8_t> output,
                              std::uint64_t& compressedSize) {
  state.fault_ = {};
  state.streams_ = &streams;
  state.output_.Start(streams, output);
  state.block_.StartStream();
  state.StartWindow();
  state.DeflateLazy();
  compressedSize = state.output_.BytesWritten();
  return state.Failed() ? kDeflateFailed : kDeflateOk;
}
