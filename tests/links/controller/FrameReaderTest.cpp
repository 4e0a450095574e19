/*
 * Tests FrameReader, which splits a byte stream into frames running from '$' to '#' and blocks
 * that start with 'z' only when one is expected and end after their announced length. Each receive
 * goes to take, which returns the pieces completed so far. A partial frame or block is kept across
 * calls, so most rows run over every two-way cut and a byte-by-byte split. Bytes outside frames
 * and expected blocks are dropped, but unaskedBytes counts them.
 */
#include "suite/links/controller/FrameReader.h"

#include <gtest/gtest.h>

namespace {

using Kind = FrameReader::Piece::Kind;

// "F:text" for a frame, "B:data" for a block, in the order the reader gave them.
std::vector<std::string> piecesOf(FrameReader& reader, const std::vector<std::string>& receives) {
  std::vector<std::string> pieces;
  for (const std::string& bytes : receives) {
    for (const FrameReader::Piece& piece : reader.take(bytes)) {
      pieces.push_back((piece.kind == Kind::Frame ? "F:" : "B:") + piece.bytes);
    }
  }
  return pieces;
}

// Every way of cutting the stream in two, and byte by byte.
std::vector<std::vector<std::string>> chunkingsOf(const std::string& stream) {
  std::vector<std::vector<std::string>> chunkings;
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) chunkings.push_back({stream.substr(0, cut), stream.substr(cut)});
  std::vector<std::string> bytes;
  for (char c : stream) bytes.emplace_back(1, c);
  chunkings.push_back(bytes);
  return chunkings;
}

std::string describe(const std::vector<std::string>& receives) {
  std::string text;
  for (const std::string& bytes : receives) text += "[" + bytes + "]";
  return text;
}

}  // namespace

TEST(FrameReader, FramesComeOutWholeHoweverTheStreamIsCut) {
  struct Row {
    const char* name;
    std::string stream;
    std::vector<std::string> pieces;
  };
  // 'z' marks a block only when one is expected, so in the fourth row 'z123' is noise; '$#' gives
  // a frame with empty text.
  const std::vector<Row> rows = {
      {"noise then two frames", "noise$82|1|a#$83|1#", {"F:82|1|a", "F:83|1"}},
      {"noise between frames", "$82|1#junk$83|1#", {"F:82|1", "F:83|1"}},
      {"a z inside frame text", "$82|1|zeta|z#", {"F:82|1|zeta|z"}},
      {"a z outside any frame, no block expected", "z123$40|1#", {"F:40|1"}},
      {"a frame without fields", "$#", {"F:"}},
  };
  for (const Row& row : rows) {
    for (const auto& receives : chunkingsOf(row.stream)) {
      FrameReader reader;
      EXPECT_EQ(piecesOf(reader, receives), row.pieces) << row.name << " " << describe(receives);
    }
  }
}

TEST(FrameReader, AReceiveWithoutAnyDollarIsDroppedWhole) {
  FrameReader reader;
  // The first receive has no '$', so its '#' closes nothing and the whole receive is discarded.
  EXPECT_EQ(piecesOf(reader, {"garbage#", "$40|1#"}), (std::vector<std::string>{"F:40|1"}));
}

TEST(FrameReader, AnExpectedBlockIsReadByItsLengthHoweverSplit) {
  // The block's data holds '#' and '$'; only its length tells where it ends.
  for (const auto& receives : chunkingsOf("x$116|LOG1.LOG#z12#$5y$40|1#")) {
    FrameReader reader;
    // After the frame, 'z' opens the block and the next five bytes '12#$5' are its data; the
    // following 'y' is noise.
    reader.expectBlock(5);
    EXPECT_EQ(piecesOf(reader, receives), (std::vector<std::string>{"F:116|LOG1.LOG", "B:12#$5", "F:40|1"}))
        << describe(receives);
  }
}

TEST(FrameReader, ABlockIsExpectedOnceAndNeverHoldsMoreThan1024Bytes) {
  FrameReader reader;
  reader.expectBlock(5000);
  // The 5000 expected bytes are capped at 1024, so the block holds 1024 of the 1030 'd's and the
  // other 6 are counted.
  const std::vector<FrameReader::Piece> pieces = reader.take("z" + std::string(1030, 'd'));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].bytes.size(), 1024u);
  EXPECT_EQ(reader.unaskedBytes(), 6u) << "the bytes past the block";
  // The block was expected once, so 'z' and '1' are noise: 2 more bytes make 8.
  EXPECT_TRUE(reader.take("z1$40|1#").front().bytes == "40|1");
  EXPECT_EQ(reader.unaskedBytes(), 8u) << "a second block no one asked for";
}

// Whatever lies outside a frame and an expected block is counted, however the stream is cut:
// a duplicated block or a longer one shows itself there.
TEST(FrameReader, BytesOutsideFramesAndExpectedBlocksAreCounted) {
  struct Row {
    const char* name;
    std::string stream;
    std::size_t expectedBlock;  // 0: none expected
    std::size_t unasked;
  };
  // Traced: 'z12345z12345' with 5 expected gives one block, then 6 bytes of noise; 'z1234567'
  // leaves '67', which is 2 bytes.
  const std::vector<Row> rows = {
      {"frames only", "$82|1#$83|1#", 0, 0},
      {"noise around frames", "ab$82|1#cd", 0, 4},
      {"a block expected and given", "z12345$40|1#", 5, 0},
      {"a block given twice", "z12345z12345$40|1#", 5, 6},
      {"a block longer than expected", "z1234567$40|1#", 5, 2},
      {"a block no one expected", "z12345$40|1#", 0, 6},
  };
  for (const Row& row : rows) {
    for (const auto& receives : chunkingsOf(row.stream)) {
      FrameReader reader;
      if (row.expectedBlock) reader.expectBlock(row.expectedBlock);
      piecesOf(reader, receives);
      EXPECT_EQ(reader.unaskedBytes(), row.unasked) << row.name << " " << describe(receives);
    }
  }
}

TEST(FrameReader, AnEmptyBlockIsTheZAlone) {
  FrameReader reader;
  reader.expectBlock(0);
  // With zero bytes expected, 'z' alone completes the block, so an empty block comes before the
  // frame.
  EXPECT_EQ(piecesOf(reader, {"z$40|1#"}), (std::vector<std::string>{"B:", "F:40|1"}));
}

TEST(FrameReader, AFrameThatNeverEndsIsDroppedAtItsLimit) {
  FrameReader reader;
  // The first receive opens a frame that runs ten thousand bytes without '#'; once it is dropped,
  // the lone '#' is noise and only the next frame comes out.
  std::vector<std::string> receives(10, std::string(1000, 'a'));
  receives.front().front() = '$';
  receives.push_back("#$40|1#");
  EXPECT_EQ(piecesOf(reader, receives), (std::vector<std::string>{"F:40|1"}));
}

TEST(FrameReader, ACancelledBlockLeavesTheFollowingBytesToFrames) {
  FrameReader reader;
  reader.expectBlock(10);
  // 'z123' is only part of the ten-byte block, so nothing is returned yet.
  EXPECT_TRUE(reader.take("z123").empty());
  reader.cancelBlock();
  EXPECT_EQ(piecesOf(reader, {"$40|1#z9"}), (std::vector<std::string>{"F:40|1"}));
}
