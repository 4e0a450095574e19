/*
 * Tests parseVersion and the comparisons built on it. A version text is read as major.minor.build,
 * each part parsed as atoi does, so missing parts become 0 and anything past the third part is
 * ignored. Comparisons go part by part and numerically, so 2.70 is equal to 2.70.0 and greater
 * than 2.7.
 */
#include "suite/links/machine/FirmwareVersion.h"

#include <gtest/gtest.h>

TEST(FirmwareVersion, ParsesTheNumbersAsAtoiDoes) {
  struct Row {
    const char* text;
    int major, minor, build;
  };
  const Row rows[] = {
      {"2.109.3", 2, 109, 3}, {"2.70", 2, 70, 0}, {"3.5b", 3, 5, 0}, {"", 0, 0, 0},
      {"3", 3, 0, 0},         {"v2.1", 0, 1, 0},  {"1.2.3.4", 1, 2, 3},
  };
  for (const Row& row : rows) {
    const FirmwareVersion version = parseVersion(row.text);
    EXPECT_EQ(version.major, row.major) << row.text;
    EXPECT_EQ(version.minor, row.minor) << row.text;
    EXPECT_EQ(version.build, row.build) << row.text;
    // The original text is always kept unchanged in version.text.
    EXPECT_EQ(version.text, row.text);
  }
  // A text of 256 characters is over the parser's limit and reads as 0.0.0 instead of as a huge
  // number.
  EXPECT_EQ(parseVersion(std::string(256, '1')).major, 0) << "too long a text reads as 0.0.0";
}

TEST(FirmwareVersion, ComparesMajorThenMinorThenBuild) {
  EXPECT_FALSE(isGreaterThan(parseVersion("2.109"), "2.109"));
  EXPECT_TRUE(isAtLeast(parseVersion("2.109"), "2.70"));
  EXPECT_FALSE(isAtLeast(parseVersion("2.69.9"), "2.70"));
  EXPECT_TRUE(isAtLeast(parseVersion("2.70.0"), "2.70"));
  EXPECT_EQ(compareVersions(parseVersion("2.70.0"), parseVersion("2.70")), 0);
  EXPECT_TRUE(isGreaterThan(parseVersion("10.0.0"), "9.99.99"));
  // Minors compare as numbers, 7 against 70, not as text, so 2.7 is below 2.70.
  EXPECT_FALSE(isAtLeast(parseVersion("2.7"), "2.70"));
  EXPECT_TRUE(isGreaterThan(parseVersion("2.109.1"), "2.109"));
  EXPECT_FALSE(isAtLeast(parseVersion(""), "2.70"));
}
