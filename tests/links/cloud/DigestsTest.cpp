/*
 * Checks the SHA-256, HMAC-SHA-256 and MD5 routines in three ways: against fixed published
 * vectors, against the openssl command-line tool on seeded random inputs, and by comparing
 * piecewise feeding with one-shot digests. Small helpers turn each routine's fixed-size digest
 * into lowercase hex text through hexText, so results compare as strings. The openssl cross-check
 * writes every input to a temporary folder and runs openssl once over all the files. It then
 * parses the output into a map keyed by file name. The last test signs through computeHmacSha256,
 * which takes its key from the settings table, and clears that setting afterwards.
 */
#include "suite/links/cloud/Digests.h"

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/support/TestFolders.h"

namespace {

// Turns each pair of hex digits into one byte, and a lone trailing digit is ignored: "abc" yields
// a single byte from "ab".
std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// Reinterprets the chars as unsigned bytes so that a key can be handed to openssl as hexkey text.
std::string asHex(std::string_view bytes) {
  return hexText({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string sha256Hex(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest;
  sha256(bytes, digest);
  return hexText(digest);
}

// Also checks that the routine reports 32 written bytes, the full SHA-256 length.
std::string hmacHex(std::string_view key, std::string_view message) {
  std::array<std::uint8_t, 32> digest;
  EXPECT_EQ(hmacSha256(key, message, digest), 32u);
  return hexText(digest);
}

std::string md5Hex(std::string_view text) {
  std::array<std::uint8_t, 16> digest;
  md5OfString(text, digest);
  return hexText(digest);
}

// Each char gets a uniform value in 0..255, and drawing from the caller's generator keeps the
// whole sequence reproducible for a fixed seed.
std::string randomBytes(std::size_t length, std::mt19937& generator) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

// Runs an `openssl dgst` command over the files and returns each file's digest by name.
std::map<std::string, std::string> opensslDigests(const std::string& options,
                                                  const std::vector<std::filesystem::path>& files) {
  // With -r, openssl prints one line per file: the digest, a space, an asterisk and the path. Each
  // path is single-quoted for the shell.
  std::string command = "openssl dgst " + options + " -r";
  for (const auto& file : files) command += " '" + file.string() + "'";
  int status = -1;
  std::istringstream output(runCommand(command, &status));
  // A non-zero exit status is reported together with the command text, but parsing still goes on
  // over whatever was printed.
  EXPECT_EQ(status, 0) << command;
  std::map<std::string, std::string> digests;
  // Reads digest and path pairs. substr(1) drops the asterisk, and only the file name is kept as
  // the key, so it matches the names used in the caller's inputs map.
  for (std::string hex, name; output >> hex >> name;) digests[std::filesystem::path(name.substr(1)).filename()] = hex;
  return digests;
}

struct Vector {
  std::string input;
  const char* digest;
};

}  // namespace

TEST(Digests, Sha256MatchesThePublishedVectors) {
  const std::vector<Vector> vectors = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
       "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Vector& vector : vectors) {
    // Prints the input length rather than the input itself, since one input is a million bytes.
    EXPECT_EQ(sha256Hex(vector.input), vector.digest) << "input of " << vector.input.size() << " bytes";
  }
}

TEST(Digests, Sha256WritesOnlyTheRequestedLeadingBytes) {
  std::array<std::uint8_t, 40> out;
  out.fill(0xEE);
  // A 10-byte span must receive exactly the first 10 digest bytes, which are the first 20 hex
  // digits of the digest of abc. The 0xEE fill then shows that bytes 10 to 39 were left untouched.
  sha256("abc", std::span(out).first(10));
  EXPECT_EQ(hexText(std::span(out).first(10)), "ba7816bf8f01cfea4141");
  for (std::size_t i = 10; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i;

  sha256("abc", std::span(out));  // a longer place still receives 32 bytes only
  // Byte 32 is the first one past a full digest, so it must still hold the fill value.
  EXPECT_EQ(out[32], 0xEE);
}

TEST(Digests, HmacSha256MatchesRfc4231) {
  struct HmacVector {
    std::string key;
    std::string message;
    const char* digest;  // test 5 gives only the first 128 bits
  };
  // The two 131-byte keys exceed the 64-byte SHA-256 block, so those rows exercise hashing the key
  // first. All the other keys are shorter than a block.
  const std::vector<HmacVector> vectors = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const std::string expected = vectors[i].digest;
    // Compares only as many hex digits as the vector gives, so the 32-digit truncated vector
    // checks just the first 16 bytes.
    EXPECT_EQ(hmacHex(vectors[i].key, vectors[i].message).substr(0, expected.size()), expected)
        << "RFC 4231 test " << i + 1;
  }
}

TEST(Digests, Md5MatchesRfc1321) {
  const std::vector<Vector> vectors = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Vector& vector : vectors) EXPECT_EQ(md5Hex(vector.input), vector.digest) << '"' << vector.input << '"';
}

TEST(Digests, AgreeWithOpensslOnRandomInputsOfEveryLengthAroundTheBlocks) {
  TestFolders folders;
  std::mt19937 generator(20240305);
  std::vector<std::size_t> lengths;
  // Every length from 0 to 200 covers each remainder modulo the 64-byte block. This includes 55
  // and 56, where the padding stops fitting in the last block. The extra lengths sit at and around
  // larger powers of two, up to one MiB plus 13.
  for (std::size_t length = 0; length <= 200; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), {255, 256, 511, 512, 1000, 4095, 4096, 4097, 1 << 20, (1 << 20) + 13});

  std::map<std::string, std::string> inputs;
  std::vector<std::filesystem::path> files;
  for (std::size_t length : lengths) {
    const std::string name = "input-" + std::to_string(length);
    inputs[name] = randomBytes(length, generator);
    files.push_back(folders.root() / name);
    writeFile(files.back(), inputs[name]);
  }
  // One key is shorter and one longer than the 64-byte block, so both HMAC key paths are compared.
  const std::string shortKey = randomBytes(21, generator);
  const std::string longKey = randomBytes(100, generator);

  const auto sha256s = opensslDigests("-sha256", files);
  const auto md5s = opensslDigests("-md5", files);
  const auto shortKeyHmacs = opensslDigests("-sha256 -mac HMAC -macopt hexkey:" + asHex(shortKey), files);
  const auto longKeyHmacs = opensslDigests("-sha256 -mac HMAC -macopt hexkey:" + asHex(longKey), files);
  // Checks that every file produced a parsed line before the lookups below, where at() would throw
  // on a missing name.
  ASSERT_EQ(sha256s.size(), files.size());
  ASSERT_EQ(longKeyHmacs.size(), files.size());

  for (const auto& [name, bytes] : inputs) {
    EXPECT_EQ(sha256Hex(bytes), sha256s.at(name)) << name;
    EXPECT_EQ(md5Hex(bytes), md5s.at(name)) << name;
    EXPECT_EQ(hmacHex(shortKey, bytes), shortKeyHmacs.at(name)) << name;
    EXPECT_EQ(hmacHex(longKey, bytes), longKeyHmacs.at(name)) << name;
  }
}

TEST(Digests, FeedingInPiecesGivesTheOneShotDigest) {
  std::mt19937 generator(7);
  const std::string bytes = randomBytes(5000, generator);
  Sha256State sha;
  Md5State md5;
  // Piece lengths of 0 to 130 include empty pieces and pieces spanning more than two 64-byte
  // blocks. substr shortens the last piece to whatever remains.
  std::uniform_int_distribution<std::size_t> pieceLength(0, 130);
  // pos advances only by the size of the piece actually taken, so the loop ends exactly at 5000
  // bytes.
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::string_view piece = std::string_view(bytes).substr(pos, pieceLength(generator));
    sha256Update(sha, piece);
    md5Update(md5, piece);
    pos += piece.size();
  }
  std::array<std::uint8_t, 32> shaDigest;
  std::array<std::uint8_t, 16> md5Digest;
  sha256Final(sha, shaDigest);
  md5Final(md5, md5Digest);
  EXPECT_EQ(hexText(shaDigest), sha256Hex(bytes));
  EXPECT_EQ(hexText(md5Digest), md5Hex(bytes));
}

TEST(Digests, CloudSignatureUsesTheKeyOfTheSettings) {
  TestFolders folders;
  const std::string message = "api/orbanex/machine/M0012024-03-05T14:07:09Z";
  std::array<std::uint8_t, 32> signature;

  // computeHmacSha256 takes no key argument, so it signs with the cloudHmacKey setting overridden
  // here.
  overrideSetting(settings::cloudHmacKey, "abcdefghijklmnopqrstu");
  EXPECT_EQ(computeHmacSha256(message, signature), 32u);
  EXPECT_EQ(hexText(signature), hmacHex("abcdefghijklmnopqrstu", message));

  int status = -1;
  // printf '%s' passes the message without a trailing newline. The first 64 characters of the -r
  // output are the hex digest.
  const std::string openssl =
      runCommand("printf '%s' '" + message + "' | openssl dgst -sha256 -hmac abcdefghijklmnopqrstu -r", &status);
  EXPECT_EQ(openssl.substr(0, 64), hexText(signature));

  std::string changed = message;
  // Replaces the final Z with Y, a change of a single byte.
  changed.back() = 'Y';
  std::array<std::uint8_t, 32> other;
  computeHmacSha256(changed, other);
  EXPECT_NE(hexText(other), hexText(signature)) << "a one-byte change must change the signature";
  // Clears the override so that later tests see the normal setting.
  forgetSetting(settings::cloudHmacKey);
}
