#include "suite/links/settings/TextChecks.h"

#include <gtest/gtest.h>

// Serials need at least four characters, and characters beyond the fourth are not checked, as
// 0A1Fzz! shows; ABC is too short.
TEST(TextChecks, MachineSerialForm) {
  struct Row {
    const char* serial;
    bool valid;
  };
  const Row rows[] = {
      {"0A1F", true},  {"M123", true},  {"1M23", false},   {"G123", false},    {"abcd", true},
      {"ABC", false},  {"", false},     {"0A1Fzz!", true}, {"w000", true},     {"S12G", false},
      {"Z9F0", true},  {"K000", true},  {"R000", true},    {"0 00", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsValidMachineSerial(row.serial), row.valid) << row.serial;
}

TEST(TextChecks, ContainsTextMindsLetterCase) {
  EXPECT_TRUE(containsText("tech@shop.example", "@"));
  EXPECT_FALSE(containsText("tech.shop.example", "@"));
  EXPECT_FALSE(containsText("ABC", "b"));
  // The search is case-sensitive, and an empty text to look for is always found.
  EXPECT_TRUE(containsText("ABC", ""));
}
