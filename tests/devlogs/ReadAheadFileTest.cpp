/*
 * Checks that ReadAheadFile, opened on a file with a buffer size, answers from(offset, count) with
 * a view of the file's own bytes starting at offset. The view is at least as long as the least of
 * the count, the buffer size and the bytes left, and may be longer: a look of 10 returns the whole
 * 100-byte buffer. It is empty past the end or when the path cannot be opened. Each test first
 * writes seeded random bytes to a temporary folder, so any view can be compared with a substring
 * of the same string.
 */
#include "suite/devlogs/ReadAheadFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/TestFolders.h"

namespace {

std::string randomBytes(std::size_t size) {
  // The fixed seed 7 gives the same bytes on every run, so a failure repeats; each byte keeps the
  // low eight bits of one generator output.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

}  // namespace

// A reader that walks forward in steps of every size, asking for looks ahead of every size,
// sees the file's own bytes whatever the buffer's size.
TEST(ReadAheadFile, EveryLookAheadShowsTheFilesBytesWhateverTheBufferSize) {
  TestFolders folders;
  const std::string bytes = randomBytes(20000);
  writeFile(folders.root() / "trace", bytes);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{300}, std::size_t{65536}}) {
    ReadAheadFile file(folders.root() / "trace", chunk);
    ASSERT_TRUE(file.isOpen());
    // Seeding with the buffer size gives each size its own repeatable run of counts and steps.
    std::mt19937 random(static_cast<unsigned>(chunk));
    std::uint64_t offset = 0;
    while (offset < bytes.size()) {
      const std::size_t count = 1 + random() % 600;
      const std::string_view ahead = file.from(offset, count);
      // This is the shortest view allowed. With a 7-byte buffer, a count of 300 and offset 19998
      // in 20000 bytes, the minimum is min(300, 7, 2) = 2.
      const std::size_t expected = std::min({count, chunk, bytes.size() - static_cast<std::size_t>(offset)});
      ASSERT_GE(ahead.size(), expected) << "chunk " << chunk << " at " << offset;
      ASSERT_EQ(ahead, std::string_view(bytes).substr(static_cast<std::size_t>(offset), ahead.size()))
          << "chunk " << chunk << " at " << offset;
      // The step runs from zero to the whole view, so the same offset is asked for again, or one
      // inside or at the end of the view just given.
      offset += random() % (ahead.size() + 1);
    }
    EXPECT_TRUE(file.from(bytes.size(), 1).empty()) << "nothing past the end";
    EXPECT_FALSE(file.failed());
  }
}

TEST(ReadAheadFile, AnOffsetBeyondTheBufferSkipsTheBytesBetween) {
  TestFolders folders;
  const std::string bytes = randomBytes(5000);
  writeFile(folders.root() / "trace", bytes);
  ReadAheadFile file(folders.root() / "trace", 100);
  // A look of 10 still returns the 100 bytes the buffer holds.
  EXPECT_EQ(file.from(0, 10), std::string_view(bytes).substr(0, 100));
  // A jump from 0 to 4000 refills the buffer from 4000 without reading the bytes between into the
  // view.
  EXPECT_EQ(file.from(4000, 10), std::string_view(bytes).substr(4000, 100));
  EXPECT_TRUE(file.from(6000, 10).empty());
}

TEST(ReadAheadFile, AMissingFileOrAFolderReadsAsNothing) {
  TestFolders folders;
  // A path that does not exist and a directory both leave the file unopened. Reads then give
  // nothing, and failed() stays false for both.
  for (const auto& path : {folders.root() / "missing", folders.root()}) {
    ReadAheadFile file(path);
    EXPECT_FALSE(file.isOpen()) << path;
    EXPECT_TRUE(file.from(0, 1).empty()) << path;
    EXPECT_FALSE(file.failed()) << path;
  }
}
