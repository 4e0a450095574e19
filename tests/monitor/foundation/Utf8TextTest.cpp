/*
 * Checks the UTF-8 text helpers: counting characters, decoding them to code points and cutting a
 * text after a number of characters, then replacing substrings and splitting at a separator. Each
 * table row goes through all three character helpers, so the count, the decoding and the cut must
 * agree on where every character ends.
 */
#include "monitor/foundation/Utf8Text.h"

#include <gtest/gtest.h>

using namespace monitor;

// Characters are counted and cut by RFC 3629: a byte that starts no well-formed character is
// one character of its own (U+FFFD when decoded), so an overlong or out-of-range sequence never
// passes for the character it imitates.
TEST(Utf8TextTest, CharactersAreCountedAndDecodedByRfc3629) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t characters;
    std::u32string codePoints;
  };
  const Row rows[] = {
      {"ASCII", "123", 3, U"123"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3, U"é€😀"},
      {"overlong digits", "\xE0\x80\xB1\xE0\x80\xB2\xE0\x80\xB3", 9, std::u32string(9, U'\uFFFD')},
      {"overlong slash", "\xC0\xAF", 2, U"\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", 3, U"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 4, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead F5", "\xF5\x80\x80\x80", 4, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead FF before ASCII", "\xFF" "ab", 3, U"\uFFFDab"},
      {"Windows-1252 accent", "env\xEDo", 5, U"env\uFFFDo"},
      {"cut short", "a\xE2\x82", 3, U"a\uFFFD\uFFFD"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(characterCount(row.text), row.characters) << row.name;
    EXPECT_EQ(toCodePoints(row.text), row.codePoints) << row.name;
    // Cutting at the full count gives back the input byte for byte, even when it is ill-formed;
    // U+FFFD appears only in the decoded code points.
    EXPECT_EQ(firstCharacters(row.text, row.characters), row.text) << row.name;
  }
  // E0 followed by 80 starts no well-formed character, so E0 alone is the first character and the
  // cut keeps just that byte.
  EXPECT_EQ(firstCharacters("\xE0\x80\xB1" "23", 1), "\xE0") << "an overlong lead byte is cut alone";
  EXPECT_EQ(firstCharacters("\xC3\xA9\xC3\xA9", 1), "\xC3\xA9");
}

TEST(Utf8TextTest, ReplaceAllReplacesEveryOccurrenceLeftToRight) {
  EXPECT_EQ(replaceAll("a/CRLF/b/CRLF//CRLF/", "/CRLF/", "\n"), "a\nb\n\n");
  // Matches do not overlap: "aa" is found at 0, the scan resumes at 2 and the lone "a" is left,
  // giving "ba".
  EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replaceAll("xyz", "q", "r"), "xyz");
  EXPECT_EQ(replaceAll("€5 €", "€", ""), "5 ");
  // An empty pattern leaves the text unchanged.
  EXPECT_EQ(replaceAll("ab", "", "x"), "ab");
  // The scan resumes after the inserted text, not inside it, so replacing the one match at 2 by
  // itself ends and returns the input.
  EXPECT_EQ(replaceAll("/C/CRLF/", "/CRLF/", "/CRLF/"), "/C/CRLF/");
}

TEST(Utf8TextTest, SplitAtGivesOneMorePartThanSeparators) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(splitAt("C|T1|1250", '|'), (Parts{"C", "T1", "1250"}));
  // Leading, doubled and trailing separators each yield an empty part: three separators give four
  // parts.
  EXPECT_EQ(splitAt("|a||", '|'), (Parts{"", "a", "", ""}));
  // An empty text has no separator, so it is one empty part.
  EXPECT_EQ(splitAt("", '|'), (Parts{""}));
}
