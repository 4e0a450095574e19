/*
 * Checks that a set event stays set through any number of waits until it is reset, and that a set
 * made on another thread wakes a thread already waiting.
 */
#include "platform/ManualResetEvent.h"

#include <thread>

#include <gtest/gtest.h>

#include "tests/support/Waiting.h"

using namespace std::chrono_literals;
using platform::ManualResetEvent;

TEST(ManualResetEvent, ASetBeforeTheWaitIsNotLost) {
  ManualResetEvent event;
  event.set();
  EXPECT_TRUE(event.wait(0ms));
  EXPECT_TRUE(event.wait(0ms));  // stays set until reset
  event.reset();
  EXPECT_FALSE(event.wait(10ms));
}

TEST(ManualResetEvent, WakesAWaiterOnAnotherThread) {
  ManualResetEvent event;
  std::thread setter([&] {
    std::this_thread::sleep_for(20ms);
    event.set();
  });
  EXPECT_TRUE(event.wait(kWaitSeconds));
  setter.join();
}
