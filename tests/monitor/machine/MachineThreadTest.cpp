#include "monitor/machine/MachineThread.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/fakes/FakeMachineObject.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/support/Waiting.h"

namespace {

// A hang's deadline: a held charge that is never let go means the caller's events did not run
// while it waited.
constexpr auto kHeldAtMost = kWaitSeconds;

// A client whose charge, once `held`, runs until the caller's side lets it go, and can fail by
// raising, watched from the caller's side.
class SlowMachine : public FakeMachineObject {
 public:
  std::atomic<bool> charging{false};
  std::atomic<bool> held{false};
  std::thread::id callingThread;

  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override {
    callingThread = std::this_thread::get_id();
    if (amount < 0) throw MachineError(77, "the client failed");
    charging = true;
    const auto givenUp = std::chrono::steady_clock::now() + kHeldAtMost;
    while (held && std::chrono::steady_clock::now() < givenUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    charging = false;
    paidIn = amount;
    paidOut = 0;
    ok = true;
    errorCode = 0;
  }
};

// Charges the amount; what was paid in, -1 when the charge failed.
std::int32_t charged(MachineObject& machine, std::int32_t amount) {
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Charge(amount, paidIn, paidOut, ok);
  return ok ? paidIn : -1;
}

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
    if (ticksDuringCharge > 3) slow.held = false;
  });
  slow.held = true;
  timer.Start(20);
  const std::int32_t paidIn = charged(machine, 1250);
  timer.Stop();

  EXPECT_EQ(paidIn, 1250);
  EXPECT_GT(ticksDuringCharge, 3);
  EXPECT_EQ(factorDuringCharge, 50);
  EXPECT_TRUE(secondCallRefused);
  EXPECT_NE(slow.callingThread, std::this_thread::get_id());
}

TEST(MachineThreadTest, TheClientsFailureIsRaisedToTheCaller) {
  MachineThread machine(std::make_unique<SlowMachine>());
  try {
    charged(machine, -1);
    FAIL() << "no failure raised";
  } catch (const MachineError& error) {
    EXPECT_EQ(error.number(), 77);
  }
  EXPECT_EQ(charged(machine, 100), 100);
}

TEST(MachineThreadTest, ACallThatEndsUnderAMessageBoxReturnsOnceTheBoxCloses) {
  auto client = std::make_unique<SlowMachine>();
  SlowMachine& slow = *client;
  MachineThread machine(std::move(client));
  // A message box opened during the charge, which is let go under it; the box closes once the
  // charge has ended.
  bool boxShown = false;
  bool chargeEndedUnderTheBox = false;
  wxTimer opener;
  opener.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (boxShown || !slow.charging) return;
    boxShown = true;
    std::unique_ptr<wxEventLoopBase> box(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      slow.held = false;
      if (slow.charging) return;
      chargeEndedUnderTheBox = true;
      box->ScheduleExit();
    });
    closer.Start(20);
    box->Run();
  });
  slow.held = true;
  opener.Start(20);
  EXPECT_EQ(charged(machine, 500), 500);
  opener.Stop();
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(chargeEndedUnderTheBox);
}

// A handler that raises while a charge waits is the last line of defence's business: the
// failure is logged and shown, the charge's outcome still reaches its caller, and the machine
// takes the next call.
class MachineThreadFailureTest : public FoundationTest {};

TEST_F(MachineThreadFailureTest, AHandlersFailureDuringTheWaitIsReportedAndTheCallStillCompletes) {
  auto client = std::make_unique<SlowMachine>();
  SlowMachine& slow = *client;
  MachineThread machine(std::move(client));
  // The charge is let go only once the wait has gone on after the failure.
  bool raised = false;
  wxTimer failing;
  failing.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!slow.charging) return;
    if (raised) {
      slow.held = false;
      return;
    }
    raised = true;
    throw std::runtime_error("a handler failed");
  });
  slow.held = true;
  failing.Start(20);
  messages.expect("Error inesperado", "a handler failed");
  EXPECT_EQ(charged(machine, 1250), 1250);
  failing.Stop();
  EXPECT_TRUE(raised);
  EXPECT_FALSE(slow.charging) << "the caller waited for the machine";
  EXPECT_EQ(charged(machine, 300), 300) << "the next call is no second call";
  const std::vector<std::string> log = dayLogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), ">>> Error inesperado: a handler failed"), log.end());
}
