#include "monitor/queue/DeferredClose.h"

#include <gtest/gtest.h>

#include <vector>

#include "monitor/foundation/MachineGate.h"

namespace {

using Kind = DeferredClose::Kind;

}  // namespace

// The closes asked while a call holds the machine: none is carried out before the call lets the
// machine go, then one, without the question when any came without one.
TEST(DeferredCloseTest, ClosesAskedDuringACallWaitForItAndAreCarriedOutOnce) {
  struct Case {
    const char* what;
    std::vector<Kind> asked;
    Kind carriedOut;
  };
  const Case cases[] = {
      {"the close button", {Kind::WithQuestion}, Kind::WithQuestion},
      {"the window's close", {Kind::WithoutQuestion}, Kind::WithoutQuestion},
      {"the button, then the window's close", {Kind::WithQuestion, Kind::WithoutQuestion}, Kind::WithoutQuestion},
      {"the window's close, then the button", {Kind::WithoutQuestion, Kind::WithQuestion}, Kind::WithoutQuestion},
      {"the button twice", {Kind::WithQuestion, Kind::WithQuestion}, Kind::WithQuestion},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    DeferredClose close;
    std::vector<Kind> carriedOut;
    {
      const MachineGate::Pass call = machineGate().enter();
      ASSERT_TRUE(call);
      for (const Kind asked : test.asked) {
        close.keep(asked, [&] { carriedOut.push_back(close.take()); });
      }
      EXPECT_TRUE(carriedOut.empty());
    }
    EXPECT_EQ(carriedOut, std::vector<Kind>{test.carriedOut});
    EXPECT_EQ(close.take(), Kind::None);
  }
}

// Once carried out, a close asked during a later call waits for that one.
TEST(DeferredCloseTest, ACloseAfterOneCarriedOutWaitsForTheNextCall) {
  DeferredClose close;
  int carriedOut = 0;
  for (int call = 1; call <= 2; ++call) {
    const MachineGate::Pass pass = machineGate().enter();
    close.keep(Kind::WithQuestion, [&] {
      close.take();
      ++carriedOut;
    });
    EXPECT_EQ(carriedOut, call - 1);
  }
  EXPECT_EQ(carriedOut, 2);
}
