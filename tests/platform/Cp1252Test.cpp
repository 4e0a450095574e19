#include "platform/Cp1252.h"

#include <gtest/gtest.h>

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
