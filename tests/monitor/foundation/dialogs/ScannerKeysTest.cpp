#include "monitor/foundation/dialogs/ScannerKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using monitor::ScannerKeys;

// Keys typed into a box, '\n' for Return: whose each Return was (true: a scan's), the scans the
// box's answer hands on, and the other keys left to the box.
struct Typing {
  const char* keys;
  std::vector<bool> returnsScanned;
  std::vector<std::string> scans;
  std::string leftToTheBox;
};

const Typing kTypings[] = {
    {"1234560012503\n", {true}, {"1234560012503"}, ""},
    {"\n", {false}, {}, ""},
    {"123\n\n", {true, false}, {"123"}, ""},
    {"Ab3456\n6543210007004\n", {true, true}, {"Ab3456", "6543210007004"}, ""},
    {"12345", {}, {}, ""},  // its Return not come yet: the rest goes to the barcode field
    {"1\n9", {true}, {"1"}, ""},
    {" \n", {false}, {}, " "},  // Space, then Return: each presses the focused button
    {"12 3\n", {true}, {"12 3"}, ""},
};

}  // namespace

TEST(ScannerKeys, AReturnAfterCharactersEndsAScanAndOneAfterNothingIsTheBoxs) {
  for (const Typing& typing : kTypings) {
    ScannerKeys keys;
    std::vector<bool> returnsScanned;
    std::string leftToTheBox;
    for (const char* key = typing.keys; *key; ++key) {
      if (*key == '\n') {
        returnsScanned.push_back(keys.returnTyped());
      } else if (!keys.typed(std::string(1, *key))) {
        leftToTheBox += *key;
      }
    }
    EXPECT_EQ(returnsScanned, typing.returnsScanned) << typing.keys;
    EXPECT_EQ(leftToTheBox, typing.leftToTheBox) << typing.keys;
    EXPECT_EQ(keys.boxAnswered(), typing.scans) << typing.keys;
    EXPECT_EQ(keys.boxAnswered(), std::vector<std::string>{}) << typing.keys << ": taken once";
    EXPECT_FALSE(keys.returnTyped()) << typing.keys << ": the next box's Return is its own";
  }
}
