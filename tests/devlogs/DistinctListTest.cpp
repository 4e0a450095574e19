/*
 * Checks AddToDistinctList. It appends a text to a comma-separated list only when no entry already
 * contains it and the longer list stays within the limit, and an empty list takes the text cut to
 * the limit.
 */
#include "suite/devlogs/DistinctList.h"

#include <gtest/gtest.h>

TEST(DistinctList, AddsEachTextOnceAndKeepsWholeEntries) {
  struct Case {
    const char* name;
    std::string list;
    std::string text;
    std::size_t longest;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"an empty list takes the text", "", "V1.2", 20, "V1.2"},
      {"an empty list takes the text cut", "", "NV11ST04.04-EXTENDED", 10, "NV11ST04.0"},
      {"a new text follows a comma", "V1.2", "V1.3", 20, "V1.2,V1.3"},
      {"a listed text is not added again", "V1.2,V1.3", "V1.2", 20, "V1.2,V1.3"},
      {"a text inside a listed one counts as listed", "NV11ST04.04", "04.04", 20, "NV11ST04.04"},
      {"a text that would pass the longest list is left out", "V1.2,V1.3", "V1.44", 14, "V1.2,V1.3"},
      {"a text that just fits is added", "V1.2,V1.3", "V1.4", 14, "V1.2,V1.3,V1.4"},
  };
  // Each case is a copy, so the call changes only that copy's list: "V1.2,V1.3" plus ",V1.4" makes
  // 14 characters, within a limit of 14.
  for (Case row : cases) {
    AddToDistinctList(row.list, row.text, row.longest);
    EXPECT_EQ(row.list, row.expected) << row.name;
  }
}
