#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Cuts the controller's byte stream into frames ('$' ... '#') and raw blocks ('z' and data
/// bytes), however TCP splits or joins what the controller wrote. Bytes outside a frame and
/// an expected block are dropped, also between two frames of one receive, and counted: during
/// a file transfer they are a block that was not asked for, or more bytes than a block holds.
class FrameReader {
 public:
  static constexpr std::size_t kMostBlockBytes = 1024;
  /// A frame still missing its '#' after this many bytes is dropped, so a peer cannot make
  /// the reader grow without end.
  static constexpr std::size_t kLongestPendingFrame = 8192;

  struct Piece {
    enum class Kind { Frame, Block };
    Kind kind;
    std::string bytes;  // a frame without its '$' and '#'; a block's data without its 'z'
  };

  /// The next 'z' met between frames starts a raw block of this many data bytes (at most
  /// 1024). Without this a 'z' is an ordinary byte, so frame text and noise are never taken
  /// for a block.
  void expectBlock(std::size_t dataBytes);
  /// Gives up the expected block and the part of it already read, so the bytes that follow
  /// are read as frames again.
  void cancelBlock();
  /// Takes the bytes of one receive; returns the frames and blocks they complete, in order.
  std::vector<Piece> take(std::string_view bytes);
  /// How many bytes came outside any frame or expected block so far.
  std::size_t unaskedBytes() const { return unaskedBytes_; }

 private:
  std::size_t takeBlockBytes(std::string_view bytes, std::vector<Piece>& pieces);
  std::size_t takeFrameBytes(std::string_view bytes, std::vector<Piece>& pieces);
  std::size_t takeByteBetweenFrames(char byte, std::vector<Piece>& pieces);

  std::string frame_;  // the text after the '$' of the open frame
  bool frameOpen_ = false;
  std::optional<std::size_t> expectedBlock_;
  std::string block_;
  std::size_t blockMissing_ = 0;
  bool blockOpen_ = false;
  std::size_t unaskedBytes_ = 0;
};
