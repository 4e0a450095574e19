#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace platform;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(toCp1252(fromCp1252(all)), all);
  EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Cp1252, EuroSignAndAccentsReadAsWindowsDoes) {
  EXPECT_EQ(cp1252ToUtf8("\x80 env\xEDo"), "\xE2\x82\xAC env\xC3\xADo");
  EXPECT_EQ(fromCp1252("\x80").ToStdWstring(), std::wstring(L"\u20AC"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToCp1252("\xE2\x98\x83"), "?");  // a snowman
  EXPECT_EQ(toCp1252(wxString::FromUTF8("\xE2\x98\x83")), "?");
}

TEST(Cp1252, Utf8Validation) {
  EXPECT_TRUE(isValidUtf8("plain"));
  EXPECT_TRUE(isValidUtf8("env\xC3\xADo"));
  EXPECT_FALSE(isValidUtf8("env\xEDo"));
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong slash
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(isValidUtf8("\xE2\x82"));          // cut short
}

TEST(Cp1252, InvalidUtf8FallsBackToTheCodePageInsteadOfAnEmptyText) {
  EXPECT_EQ(fromUtf8OrCp1252("env\xEDo"), wxString::FromUTF8("env\xC3\xADo"));
  EXPECT_EQ(fromUtf8OrCp1252("env\xC3\xADo"), wxString::FromUTF8("env\xC3\xADo"));
}

// Well-formed UTF-8 by RFC 3629's table: the boundaries of each form, and the sequences it
// rules out (overlong forms, surrogates, code points above U+10FFFF, lead bytes C0, C1 and F5
// to FF, cut or stray continuation bytes).
TEST(Cp1252, Utf8CharactersFollowRfc3629) {
  struct Row {
    const char* name;
    std::string bytes;
    std::size_t length;  // of the character at the start; 0: none starts there
    char32_t codePoint;
  };
  const Row rows[] = {
      {"NUL", std::string(1, '\0'), 1, 0},
      {"last ASCII", "\x7F", 1, 0x7F},
      {"first of two bytes", "\xC2\x80", 2, 0x80},
      {"last of two bytes", "\xDF\xBF", 2, 0x7FF},
      {"first of three bytes", "\xE0\xA0\x80", 3, 0x800},
      {"last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"first after the surrogates", "\xEE\x80\x80", 3, 0xE000},
      {"last of three bytes", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"first of four bytes", "\xF0\x90\x80\x80", 4, 0x10000},
      {"last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"overlong NUL", "\xC0\x80", 0, 0},
      {"overlong slash, lead C1", "\xC1\xBF", 0, 0},
      {"overlong of three bytes", "\xE0\x80\xB1", 0, 0},
      {"overlong last of three", "\xE0\x9F\xBF", 0, 0},
      {"overlong of four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
      {"first surrogate", "\xED\xA0\x80", 0, 0},
      {"last surrogate", "\xED\xBF\xBF", 0, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead F8", "\xF8\x88\x80\x80\x80", 0, 0},
      {"lead FF", "\xFF\x80\x80", 0, 0},
      {"stray continuation", "\x80", 0, 0},
      {"cut short", "\xE2\x82", 0, 0},
      {"continuation missing", "\xE2\x28\xA1", 0, 0},
  };
  for (const Row& row : rows) {
    char32_t codePoint = 0;
    EXPECT_EQ(readUtf8Character(row.bytes, 0, codePoint), row.length) << row.name;
    if (row.length > 0) {
      EXPECT_EQ(codePoint, row.codePoint) << row.name;
    }
    EXPECT_EQ(isValidUtf8(row.bytes), row.length == row.bytes.size()) << row.name;
  }
}

TEST(Cp1252, CodePointsWithoutAUtf8FormBecomeTheReplacementCharacter) {
  for (const char32_t codePoint : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string out;
    appendUtf8(out, codePoint);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(codePoint);
  }
}

// A field holds a path's bytes as they are: the ones no text reads come back as they went, in
// the C locale as in a UTF-8 one, and so does an edit of the rest of the field.
TEST(Cp1252, APathInAFieldKeepsItsBytesWhateverTheLocale) {
  const std::string paths[] = {"/srv/ra\xC3\xADz-\xE9/", "/srv/\xFF\xFE/x", "/srv/cut \xC3", "/srv/\xE2\x82\xAC/",
                               "/srv/logs/", ""};
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << locale;
    for (const std::string& path : paths) {
      EXPECT_EQ(pathOfFieldText(pathFieldText(path)), path) << locale << " " << path;
      EXPECT_EQ(pathOfFieldText(pathFieldText(path) + wxString::FromUTF8("sub ñ/")),
                path + "sub \xC3\xB1/")
          << locale << " " << path;
    }
    EXPECT_EQ(pathFieldText("/srv/ra\xC3\xADz-\xE9/").substr(0, 10), wxString::FromUTF8("/srv/raíz-"))
        << locale << ": what UTF-8 reads is shown as it reads";
    EXPECT_EQ(pathOfFieldText(wxString::FromUTF8("/srv/año/")), "/srv/a\xC3\xB1o/") << locale;
  }
  std::setlocale(LC_ALL, previous.c_str());
}
