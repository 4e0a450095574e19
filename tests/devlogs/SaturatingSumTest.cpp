/*
 * Table tests of saturatingSum, saturatingDifference and saturatingProduct on signed 64-bit
 * values, with results checked at and past both ends of the range. A second test covers
 * saturatingBalance, which adds one list and subtracts the other while holding at the limit at
 * each step.
 */
#include "suite/devlogs/SaturatingSum.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

}  // namespace

// Each operation is exact inside the range and stops at the limit on the side it crossed.
TEST(SaturatingSumTest, ResultsPastTheRangeStopAtTheLimitTheyCrossed) {
  struct Row {
    const char* name;
    std::int64_t (*operation)(std::int64_t, std::int64_t);
    std::int64_t a;
    std::int64_t b;
    std::int64_t expected;
  };
  // (2^31 - 1) * 2^32 = 2^63 - 2^32 = 9223372032559808512, which just fits; 4294967299 pushes it
  // past. 3037000500 squared is past 2^63, so its negative stops at kSmallest.
  const std::vector<Row> rows = {
      {"sum at the top", saturatingSum, kLargest - 1, 1, kLargest},
      {"sum past the top", saturatingSum, kLargest, 1, kLargest},
      {"sum past the bottom", saturatingSum, kSmallest, -1, kSmallest},
      {"sum across zero", saturatingSum, kLargest, kSmallest, -1},
      {"difference past the top", saturatingDifference, 0, kSmallest, kLargest},
      {"difference past the bottom", saturatingDifference, kSmallest, 1, kSmallest},
      {"difference inside", saturatingDifference, -5, -7, 2},
      {"product of the largest 32-bit amount and count", saturatingProduct, 2147483647, 4294967296, 9223372032559808512},
      {"product past the top", saturatingProduct, 2147483647, 4294967299, kLargest},
      {"product of two negatives past the top", saturatingProduct, kSmallest, -1, kLargest},
      {"product past the bottom", saturatingProduct, -3037000500, 3037000500, kSmallest},
  };
  for (const Row& row : rows) EXPECT_EQ(row.operation(row.a, row.b), row.expected) << row.name;
}

TEST(SaturatingSumTest, ABalanceIsHeldAtTheLimitAtEachStep) {
  // kLargest + 5 stops at kLargest, so taking away kLargest leaves 0, not 5.
  EXPECT_EQ(saturatingBalance({kLargest, 5}, {kLargest}), 0) << "held at the top before the subtraction";
  EXPECT_EQ(saturatingBalance({1000, 250}, {300, 50}), 900);
  // Empty additions start at 0, and 0 - kSmallest would be 2^63, so it stops at kLargest.
  EXPECT_EQ(saturatingBalance({}, {kSmallest}), kLargest);
}
