/*
 * Tests connectionRoom's two rules for a limited set of held connections. toClose picks which slot
 * to close when a place is needed, and nextFreed says when the earliest place frees by itself. A
 * Held carries a slot, a host, when it last spoke, when its first moments end, and whether a
 * request awaits a reply. The helpers build cases relative to kNow.
 */
#include "monitor/orders/ConnectionRoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using connectionRoom::Held;
using connectionRoom::TimePoint;
using std::chrono::seconds;

// An hour past the zero time keeps every "seconds ago" value after kSpoken, whose first moments
// are thus long over.
const TimePoint kNow = TimePoint() + std::chrono::hours(1);
// The first moments of a connection that has spoken ended then.
const TimePoint kSpoken{};

Held spoke(std::int16_t slot, const char* host, int secondsAgo) {
  return {slot, host, kNow - seconds(secondsAgo), kSpoken, false};
}

Held justConnected(std::int16_t slot, const char* host, int secondsAgo, int firstMomentsLeft) {
  return {slot, host, kNow - seconds(secondsAgo), kNow + seconds(firstMomentsLeft), false};
}

Held awaitingReply(Held connection) {
  connection.awaitingReply = true;
  return connection;
}

TEST(ConnectionRoomTest, ThePlaceComesFromTheBusiestComputerSilentLongestAndNeverFromAKeptConnection) {
  struct Case {
    const char* what;
    std::vector<Held> held;
    std::optional<std::int16_t> closed;
  };
  const std::vector<Case> cases = {
      {"nothing held", {}, std::nullopt},
      {"silent longest", {spoke(1, "10.0.0.1", 5), spoke(2, "10.0.0.1", 9), spoke(3, "10.0.0.1", 1)}, 2},
      {"of equals, the lowest slot", {spoke(4, "10.0.0.1", 5), spoke(2, "10.0.0.1", 5)}, 2},
      {"not one whose request waits", {spoke(1, "10.0.0.1", 5), awaitingReply(spoke(2, "10.0.0.1", 9))}, 1},
      {"not a newcomer in its first moments, silent longest as it is",
       {justConnected(1, "10.0.0.1", 0, 1), spoke(2, "10.0.0.1", 0)}, 2},
      {"a newcomer past its first moments", {justConnected(1, "10.0.0.1", 3, -2), spoke(2, "10.0.0.1", 1)}, 1},
      {"the computer with the most connections gives its own",
       {spoke(1, "10.0.0.9", 60), spoke(2, "10.0.0.2", 1), spoke(3, "10.0.0.2", 2)}, 3},
      {"unless none of its own can give its place",
       {spoke(1, "10.0.0.9", 60), awaitingReply(spoke(2, "10.0.0.2", 1)), justConnected(3, "10.0.0.2", 0, 1)}, 1},
      {"none while every connection is kept",
       {awaitingReply(spoke(1, "10.0.0.1", 9)), justConnected(2, "10.0.0.1", 0, 1)}, std::nullopt},
  };
  for (const Case& test : cases) EXPECT_EQ(connectionRoom::toClose(test.held, kNow), test.closed) << test.what;
}

TEST(ConnectionRoomTest, APlaceFreesWhenTheFirstMomentsOfAConnectionThatSaysNothingEnd) {
  const std::vector<Held> held = {justConnected(1, "10.0.0.1", 0, 3), justConnected(2, "10.0.0.2", 0, 1),
                                  awaitingReply(spoke(3, "10.0.0.1", 0))};
  // Slot 2's first moments end at kNow + 1 s, before slot 1's at + 3 s. Slot 3, awaiting a reply,
  // is not counted.
  EXPECT_EQ(connectionRoom::nextFreed(held, kNow), kNow + seconds(1));
  EXPECT_EQ(connectionRoom::nextFreed(std::vector<Held>{spoke(1, "10.0.0.1", 0), justConnected(2, "10.0.0.1", 3, -2)}, kNow),
            std::nullopt)
      << "no connection is kept by its first moments alone";
}

}  // namespace
