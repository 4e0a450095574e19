/*
 * Checks the deflate compressor in several ways. Streams for many generated inputs are written to
 * a temporary folder and judged by an external Python script. For each case the script reports
 * whether the stream inflates back and which blocks, tokens and match distances it holds. Other
 * tests compare output sizes, and compare streams made with a reused DeflateState, with small
 * reads or after a failing flush against a fresh call's stream. Every input comes from a seeded
 * generator, so each run compresses the same bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "bench/devlogs/DayLogGenerator.h"
#include "suite/devlogs/DeflateState.h"
#include "tests/devlogs/MemoryDeflate.h"
#include "tests/support/TestFolders.h"

namespace {

// Seeded, so a seed always yields the same bytes; each byte is the low eight bits of one generator
// output.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Words with repeats near and far, so short inputs already hold matches.
std::string wordText(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"LOG ", "poll ", "credit ", "0x7F ", "hopper ", "SSP ", "\r\n", "error ",
                                       "12:00:01 ", "note "};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % 10];
  // Whole words overshoot by up to one word, so the resize cuts the text to exactly size; a size
  // of 0 never enters the loop and gives an empty string.
  text.resize(size);
  return text;
}

// Counts the positions whose three bytes already occurred at an earlier position: "abcabc" gives
// 1, from the second "abc", and inputs shorter than three bytes give 0.
int repeatedTriples(const std::string& bytes) {
  std::set<std::string> seen;
  int repeats = 0;
  for (std::size_t i = 0; i + 3 <= bytes.size(); ++i) {
    if (!seen.insert(bytes.substr(i, 3)).second) ++repeats;
  }
  return repeats;
}

// Every three letters of an 18-letter alphabet exactly once (a de Bruijn sequence): text
// that compresses, yet offers no match at all.
std::string lettersWithoutRepeats() {
  constexpr int kLetters = 18;
  constexpr int kSpan = 3;
  std::vector<int> word(kSpan + 1, 0);
  std::string sequence;
  // Builds the sequence recursively. word[1..length-1] is the prefix so far and period is the
  // length of its repeating unit. Once the word passes kSpan letters, its first period letters are
  // appended only when period divides kSpan, which places each of the 18^3 triples in the cyclic
  // sequence once.
  std::function<void(int, int)> extend = [&](int length, int period) {
    if (length > kSpan) {
      if (kSpan % period == 0) {
        for (int i = 1; i <= period; ++i) sequence += static_cast<char>('a' + word[i]);
      }
      return;
    }
    word[length] = word[length - period];
    extend(length + 1, period);
    for (int letter = word[length - period] + 1; letter < kLetters; ++letter) {
      word[length] = letter;
      extend(length + 1, length);
    }
  };
  extend(1, 1);
  // The sequence is cyclic, so appending its first two letters makes the triples that wrap around
  // its end appear in the string as well, giving 5834 letters.
  return sequence + sequence.substr(0, kSpan - 1);
}

// "QZX" after a first byte (which is never a match source), letters, "QZX" again and more
// letters: the only match the input offers is those three bytes, `distance` back.
std::string lonelyTriple(std::size_t distance) {
  const std::string letters = lettersWithoutRepeats();
  // The first "QZX" starts at index 1 and the second at 4 + gap, so they lie exactly distance
  // apart: for 4096 the gap holds 4093 letters.
  const std::size_t gap = distance - 3;
  // The letters are lowercase, so no letter triple matches one holding Q, Z or X. The letters
  // after the two copies of "QZX" may still begin alike and repeat a triple such as "ZX" plus a
  // letter. Shifting the slice until exactly one triple repeats leaves the second "QZX" as the
  // only match.
  for (std::size_t offset = 0;; ++offset) {
    const std::string input = "#QZX" + letters.substr(offset, gap) + "QZX" + letters.substr(offset + gap, 500);
    if (repeatedTriples(input) == 1) return input;
  }
}

// Collects cases in a temporary folder, each as name.in with its source and name.deflate with its
// stream, and judges them all in one run of the check script.
class DeflateCheck {
 public:
  void add(const std::string& name, const std::string& source) {
    writeFile(folders_.root() / (name + ".in"), source);
    writeFile(folders_.root() / (name + ".deflate"), deflateText(source));
    names_.push_back(name);
  }

  /// Each case's line of deflate_check.py, by name.
  std::map<std::string, std::string> run() {
    // Runs the configured Python on deflate_check.py with the case folder as its one argument and
    // captures what it prints.
    const std::string output = runCommand(std::string(MORVANTILE_PYTHON) + " " + MORVANTILE_SOURCE_DIR +
                                          "/tests/devlogs/deflate_check.py " + folders_.root().string());
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    // Each line is keyed by its text up to the first space, so a case name must hold no space; a
    // later line with the same first word replaces an earlier one.
    for (std::string line; std::getline(in, line);) lines[line.substr(0, line.find(' '))] = line;
    return lines;
  }

  const std::vector<std::string>& names() const { return names_; }

 private:
  TestFolders folders_;
  // Cases in the order added, which the test walks to find each case's line.
  std::vector<std::string> names_;
};

// Returns the second whitespace-separated word, the verdict such as "ok", or an empty string when
// the line has fewer words.
std::string secondWord(const std::string& line) {
  std::istringstream words(line);
  std::string first;
  std::string second;
  words >> first >> second;
  return second;
}

std::string field(const std::string& line, const std::string& name) {
  // The leading space and trailing '=' keep a name from matching the tail of another, such as
  // "dist" inside "maxdist"; a missing field gives an empty string.
  const std::size_t start = line.find(" " + name + "=");
  if (start == std::string::npos) return "";
  // The value starts after the space, the name and the '=': for " blocks=F*" found at index 8 it
  // starts at 8 + 6 + 2 = 16. A value that ends the line finds no space, and substr then takes the
  // rest of the line.
  const std::size_t value = start + name.size() + 2;
  return line.substr(value, line.find(' ', value) - value);
}

}  // namespace

TEST(Deflate, EmptySourceIsOneFixedBlockHoldingOnlyTheEndCode) { EXPECT_EQ(deflateText(""), std::string("\x03\x00", 2)); }

TEST(Deflate, ZlibInflatesEveryInputBackExactly) {
  DeflateCheck check;
  // Every length from 0 to 300, each with its own seed, so short streams of every size are
  // covered.
  for (std::size_t length = 0; length <= 300; ++length) {
    check.add("words" + std::to_string(length), wordText(length, static_cast<unsigned>(length)));
  }
  check.add("one-byte", "a");
  DayLogGenerator dayLogs(7);
  const std::string dayLog = dayLogs.generate(3 << 20);
  // Lengths on both sides of 65536 and a few more, all cut from one day log of 3 << 20 bytes
  // generated with seed 7.
  for (std::size_t length : {65535u, 65536u, 65537u, 65274u, 65275u, 200000u}) {
    check.add("daylog" + std::to_string(length), dayLog.substr(0, length));
  }
  check.add("daylog-3MB", dayLog);
  check.add("traces-2MB", DayLogGenerator(3).generateBinaryTraces(2 << 20));
  check.add("traces-100K", DayLogGenerator(4).generateBinaryTraces(100000));
  check.add("random-200K", randomBytes(200000, 5));
  check.add("one-byte-100K", std::string(100000, 'x'));
  check.add("triple-4096-back", lonelyTriple(4096));
  check.add("triple-4097-back", lonelyTriple(4097));

  std::map<std::string, std::string> lines = check.run();
  for (const std::string& name : check.names()) {
    ASSERT_TRUE(lines.count(name)) << name;
    const std::string& line = lines.at(name);
    EXPECT_EQ(secondWord(line), "ok") << line;
    // What every traced stream keeps to: no match further back than the window allows, and
    // no 3-byte match more than 4096 bytes back.
    if (!field(line, "maxdist").empty()) {
      EXPECT_LE(std::stoul(field(line, "maxdist")), 32506u) << line;
      EXPECT_EQ(field(line, "far3"), "0") << line;
    }
  }
  EXPECT_EQ(field(lines["one-byte"], "blocks"), "F*");
  EXPECT_EQ(field(lines["one-byte"], "tokens"), "L");
  // The first byte is never a match source, so a run starts with two literals.
  EXPECT_EQ(field(lines["one-byte-100K"], "tokens"), "L,L,M258/1,M258/1,M258/1,M258/1");
  // Random bytes go out as stored blocks while their bytes are still in the window.
  EXPECT_EQ(field(lines["random-200K"], "blocks"), "SSSSSSS*");
  EXPECT_EQ(field(lines["triple-4096-back"], "matches"), "1");
  EXPECT_EQ(field(lines["triple-4096-back"], "maxdist"), "4096");
  EXPECT_EQ(field(lines["triple-4097-back"], "matches"), "0");
}

TEST(Deflate, IncompressibleInputGrowsByAFewBytesPerBlock) {
  const std::string source = randomBytes(200000, 11);
  const std::string stream = deflateText(source);
  EXPECT_GT(stream.size(), source.size());
  // The bound 7 * 5 + 1 lets 200000 random bytes grow by at most 36 bytes.
  EXPECT_LE(stream.size(), source.size() + 7 * 5 + 1);
}

TEST(Deflate, OneStateGivesEachEntryTheStreamAFreshOneWould) {
  DayLogGenerator dayLogs(3);
  const std::string first = dayLogs.generate(300000);
  const std::string second = first.substr(1000, 150000) + DayLogGenerator(8).generateBinaryTraces(100000);
  DeflateState shared;
  // The first entry leaves the shared state used; this check makes sure that compression actually
  // ran.
  ASSERT_NE(deflateText(first, &shared), "compressor failed");
  // A source unlike the first, a slice of it followed by binary traces, must give byte for byte
  // the stream of a fresh state, so nothing of the first entry carries over.
  EXPECT_TRUE(deflateText(second, &shared) == deflateText(second));
  // Even an empty entry after two others gives the one-block stream of an empty source.
  EXPECT_EQ(deflateText("", &shared), std::string("\x03\x00", 2));
}

TEST(Deflate, SmallReadsAndATinyOutputBufferGiveTheSameStream) {
  // Text, random bytes and text again, so both stored and compressed output cross the small sizes.
  const std::string source = wordText(150000, 2) + randomBytes(40000, 2) + wordText(30000, 3);
  const std::string expected = deflateText(source);
  // Whatever sizes the two trailing arguments set, the stream must equal the one from the default
  // call.
  EXPECT_TRUE(deflateText(source, nullptr, 7, 2) == expected);
  EXPECT_TRUE(deflateText(source, nullptr, 1000, 5) == expected);
}

TEST(Deflate, AFlushThatFallsShortFailsTheEntryAndNothingIsWrittenAfterIt) {
  const std::string source = randomBytes(100000, 13);
  DeflateState state;
  MemoryStreams streams(source);
  // With one flush allowed, the second falls short; a count of 2 shows compression stopped there.
  streams.flushesAllowed = 1;
  std::vector<std::uint8_t> buffer(16384);
  std::uint64_t size = 0;
  EXPECT_EQ(DeflateCompress(state, streams, buffer, size), kDeflateFailed);
  EXPECT_EQ(streams.flushes, 2);
  // The failure comes back only as the return code; the state holds no error afterwards.
  EXPECT_EQ(state.Error(), nullptr);

  // The state serves the next entry as if nothing had happened.
  EXPECT_TRUE(deflateText(source, &state) == deflateText(source));
}
