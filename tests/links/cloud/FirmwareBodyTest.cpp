/*
 * Checks that FirmwareBody counts every byte of a download and accepts as an image only the bodies
 * the table marks, whether it is fed chunks through Take or a saved file through TakeFile. An
 * empty Refusal() means the body was accepted. Each row is fed whole, byte by byte and in
 * 4096-byte chunks, then written to a file and read back through TakeFile.
 */
#include "suite/links/cloud/FirmwareBody.h"

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

namespace {

// Bytes as an image holds them: every value, the control characters among them.
std::string binary(std::size_t size) {
  std::string bytes(size, '\0');
  // Since 31 is odd, i*31 modulo 256 visits all 256 byte values over any 256 consecutive
  // positions.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31);
  return bytes;
}

}  // namespace

// However the body arrives in pieces, and kept in a file, the same bodies can be an image.
TEST(FirmwareBody, OnlyABinaryBodyOfAnImagesLengthCanBeAnImage) {
  struct Row {
    std::string body;
    bool image;
    const char* what;
  };
  const std::string text(300000, 'a');
  const Row rows[] = {
      {binary(FirmwareBody::kSmallestImage), true, "binary bytes of the smallest image's length"},
      {binary(231599), true, "an image's length"},
      {text + '\0', true, "text but for one byte"},
      {'\0' + text, true, "text but for the first byte"},
      {binary(FirmwareBody::kSmallestImage - 1), false, "one byte too short"},
      {"", false, "nothing"},
      {R"({"error":"not_found","message":"no file"})", false, "a JSON error of 41 bytes"},
      {"File not found\n", false, "a text error of 15 bytes"},
      {text, false, "text throughout, however long"},
      {"Archivo no encontrado: ni\xC3\xB1o \xF1\r\n\t\f\v", false, "text with letters of UTF-8 and Windows-1252"},
      {"<html><body>Error</body></html>" + binary(5000), false, "a page, whatever follows"},
      {"\x7f" "ELF" + std::string(100, 'x'), false, "a control character, but short"},
  };
  for (const Row& row : rows) {
    // A piece of size plus one delivers the body in a single Take call, and an empty body gets no
    // Take call at all.
    for (std::size_t piece : {row.body.size() + 1, std::size_t{1}, std::size_t{4096}}) {
      FirmwareBody body;
      for (std::size_t at = 0; at < row.body.size(); at += piece) {
        body.Take(std::string_view(row.body).substr(at, piece));
      }
      EXPECT_EQ(body.bytes(), row.body.size()) << row.what;
      EXPECT_EQ(body.Refusal().empty(), row.image) << row.what << " in pieces of " << piece << ": " << body.Refusal();
    }
    const TestFolders folders;
    const std::filesystem::path kept = folders.root() / "ndxV2.110.0.bin";
    writeFile(kept, row.body);
    FirmwareBody file;
    ASSERT_TRUE(file.TakeFile(kept)) << row.what;
    EXPECT_EQ(file.bytes(), row.body.size()) << row.what;
    EXPECT_EQ(file.Refusal().empty(), row.image) << row.what << " kept in a file";
  }
  FirmwareBody missing;
  // A file that cannot be opened makes TakeFile return false.
  EXPECT_FALSE(missing.TakeFile("/nonexistent/ndxV2.110.0.bin"));
}
