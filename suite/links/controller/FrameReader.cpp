/*
 * A state machine over each receive: take() hands the bytes to the block, frame or between-frames
 * reader, whichever is open, and each returns how many bytes it used so the loop resumes on the
 * rest. A block is armed only by expectBlock, and its 'z' counts only between frames.
 */
#include "suite/links/controller/FrameReader.h"

#include <algorithm>

// Larger requests are capped: asking for 1500 arms 1024 bytes, and the remaining bytes then arrive
// between frames and are counted as unasked.
void FrameReader::expectBlock(std::size_t dataBytes) { expectedBlock_ = std::min(dataBytes, kMostBlockBytes); }

void FrameReader::cancelBlock() {
  expectedBlock_.reset();
  block_.clear();
  blockMissing_ = 0;
  blockOpen_ = false;
}

std::vector<FrameReader::Piece> FrameReader::take(std::string_view bytes) {
  std::vector<Piece> pieces;
  while (!bytes.empty()) {
    std::size_t used = 0;
    if (blockOpen_) {
      used = takeBlockBytes(bytes, pieces);
    } else if (frameOpen_) {
      used = takeFrameBytes(bytes, pieces);
    } else {
      used = takeByteBetweenFrames(bytes.front(), pieces);
    }
    bytes.remove_prefix(used);
  }
  return pieces;
}

std::size_t FrameReader::takeBlockBytes(std::string_view bytes, std::vector<Piece>& pieces) {
  const std::size_t used = std::min(bytes.size(), blockMissing_);
  block_.append(bytes.substr(0, used));
  blockMissing_ -= used;
  if (blockMissing_ == 0) {
    pieces.push_back({Piece::Kind::Block, std::move(block_)});
    block_.clear();
    blockOpen_ = false;
  }
  return used;
}

std::size_t FrameReader::takeFrameBytes(std::string_view bytes, std::vector<Piece>& pieces) {
  const std::size_t end = bytes.find('#');
  if (end == std::string_view::npos) {
    frame_.append(bytes);
    // Once the partial frame is dropped, the bytes that follow, its late '#' included, are read
    // between frames and counted as unasked.
    if (frame_.size() > kLongestPendingFrame) {
      frame_.clear();
      frameOpen_ = false;
    }
    return bytes.size();
  }
  frame_.append(bytes.substr(0, end));
  pieces.push_back({Piece::Kind::Frame, std::move(frame_)});
  frame_.clear();
  frameOpen_ = false;
  return end + 1;
}

std::size_t FrameReader::takeByteBetweenFrames(char byte, std::vector<Piece>& pieces) {
  if (byte == '$') {
    frame_.clear();
    frameOpen_ = true;
  } else if (byte == 'z' && expectedBlock_) {
    blockMissing_ = *expectedBlock_;
    expectedBlock_.reset();
    blockOpen_ = true;
    block_.clear();
    // A zero-byte block is completed at once as an empty piece, since no later byte would close
    // it.
    if (blockMissing_ == 0) takeBlockBytes({}, pieces);
  } else {
    ++unaskedBytes_;
  }
  return 1;
}
