/*
 * Checks that MachineThread runs the client's calls on another thread while the calling thread
 * keeps handling events. It also checks that property reads answer during a call, that a second
 * call is refused, and that an exception the client raises reaches the caller.
 */
#include "monitor/queue/MachineThread.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/fakes/FakeMachineObject.h"

namespace {

// A client whose charge takes a while and can fail by raising, watched from the caller's side.
class SlowMachine : public FakeMachineObject {
 public:
  // Set only while a charge sleeps, so the timer knows a call is in progress.
  std::atomic<bool> charging{false};
  std::thread::id callingThread;

  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override {
    callingThread = std::this_thread::get_id();
    // A negative amount throws before anything is paid, for the failure test.
    if (amount < 0) throw MachineError(77, "the client failed");
    charging = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    charging = false;
    paidIn = amount;
    paidOut = 0;
    ok = true;
    errorCode = 0;
  }
};

}  // namespace

TEST(MachineThreadTest, EventsRunWhileACallWaitsAndPropertiesAnswerAtOnce) {
  auto client = std::make_unique<SlowMachine>();
  SlowMachine& slow = *client;
  slow.factor = 50;
  MachineThread machine(std::move(client));
  machine.Connect("127.0.0.1");
  EXPECT_TRUE(machine.IsConnected());

  int ticksDuringCharge = 0;
  std::uint8_t factorDuringCharge = 0;
  bool secondCallRefused = false;
  wxTimer timer;
  // Fires every 20 ms during the 300 ms charge. More than three ticks prove the caller handled
  // events while waiting, and the factor of 50 shows AmountFactor answered at once.
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!slow.charging) return;
    ++ticksDuringCharge;
    factorDuringCharge = machine.AmountFactor();
    try {
      bool ok = false;
      machine.OpenConfiguration(ok);
    } catch (const std::logic_error&) {
      secondCallRefused = true;
    }
  });
  timer.Start(20);
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Charge(1250, paidIn, paidOut, ok);
  timer.Stop();

  EXPECT_TRUE(ok);
  EXPECT_EQ(paidIn, 1250);
  EXPECT_GT(ticksDuringCharge, 3);
  EXPECT_EQ(factorDuringCharge, 50);
  EXPECT_TRUE(secondCallRefused);
  EXPECT_NE(slow.callingThread, std::this_thread::get_id());
}

TEST(MachineThreadTest, TheClientsFailureIsRaisedToTheCaller) {
  MachineThread machine(std::make_unique<SlowMachine>());
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  try {
    machine.Charge(-1, paidIn, paidOut, ok);
    FAIL() << "no failure raised";
  } catch (const MachineError& error) {
    EXPECT_EQ(error.number(), 77);
  }
  // The machine takes calls again after a failure.
  machine.Charge(100, paidIn, paidOut, ok);
  EXPECT_TRUE(ok);
}
