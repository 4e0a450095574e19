#include "monitor/machine/MachineThread.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <stdexcept>

#include "monitor/foundation/UnexpectedFailure.h"

// One call, shared by its caller and the worker: the worker runs the job into `results` and
// marks it done under the machine's mutex; a caller waiting in a nested event loop is
// released on its own thread, where `running` and `released` live.
struct MachineThread::Call {
  Job job;
  Results results;
  std::exception_ptr failure;
  bool done = false;
  bool releasesLoop = false;
  bool released = false;
  wxEventLoopBase* running = nullptr;  // the caller's loop while it runs

  // Ends the caller's wait. Also when a deeper loop (a message box) is active: the wait then
  // ends once it closes.
  void release() {
    released = true;
    if (running) running->ScheduleExit();
  }
};

namespace {

// The caller's flag of a call under way, down again on every way out.
class CallUnderWay {
 public:
  explicit CallUnderWay(bool& calling) : calling_(calling) {
    if (calling_) throw std::logic_error("a cash machine call was made while another one runs");
    calling_ = true;
  }
  ~CallUnderWay() { calling_ = false; }
  CallUnderWay(const CallUnderWay&) = delete;
  CallUnderWay& operator=(const CallUnderWay&) = delete;

 private:
  bool& calling_;
};

// The call's loop, named while it runs.
class RunningLoop {
 public:
  RunningLoop(wxEventLoopBase*& slot, wxEventLoopBase& loop) : slot_(slot) { slot_ = &loop; }
  ~RunningLoop() { slot_ = nullptr; }
  RunningLoop(const RunningLoop&) = delete;
  RunningLoop& operator=(const RunningLoop&) = delete;

 private:
  wxEventLoopBase*& slot_;
};

// While a caller waits, no window's idle handler runs: what a window leaves to its idle time
// (the queue's measuring) would run at every turn of the wait, the one that takes the machine's
// answer among them, and the caller would wait for it too. The events go on (the timers, the
// order server, the machine's answer); once the wait is over, the idle time comes back at once.
class IdleHandlersHeld {
 public:
  IdleHandlersHeld() : mode_(wxIdleEvent::GetMode()) { wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED); }
  ~IdleHandlersHeld() {
    wxIdleEvent::SetMode(mode_);
    wxWakeUpIdle();
  }
  IdleHandlersHeld(const IdleHandlersHeld&) = delete;
  IdleHandlersHeld& operator=(const IdleHandlersHeld&) = delete;

 private:
  wxIdleMode mode_;
};

std::function<std::shared_ptr<void>()>& waitGuard() {
  static std::function<std::shared_ptr<void>()> guard;
  return guard;
}

}  // namespace

MachineThread::MachineThread(std::unique_ptr<MachineObject> client)
    : client_(std::move(client)), worker_([this] { work(); }) {
  // The machine may be made by an amount's formatting inside a transaction: no event loop.
  call([](MachineObject&, Results&) {}, Wait::Blocking);
}

MachineThread::~MachineThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void MachineThread::work() {
  for (;;) {
    std::shared_ptr<Call> running;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || pending_; });
      if (stopping_) return;
      running = std::move(pending_);
    }
    try {
      running->job(*client_, running->results);
    } catch (...) {
      running->failure = std::current_exception();
    }
    readProperties();
    // Outside the lock: queuing the release wakes the toolkit's loop, which has locks of its own.
    if (running->releasesLoop) wxAppConsole::GetInstance()->CallAfter([running] { running->release(); });
    // The worker gives up its share before the call is done, so the call, and a failure the
    // caller may still be handling, end on the caller's thread; the caller keeps it alive
    // until it sees `done`.
    Call& finished = *running;
    running.reset();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished.done = true;
    }
    wake_.notify_all();
  }
}

void MachineThread::readProperties() {
  Properties read;
  try {
    read.errorCode = client_->ErrorCode();
    read.errorDescription = client_->ErrorDescription();
    read.connected = client_->IsConnected();
    read.decimals = client_->Decimals();
    read.amountFactor = client_->AmountFactor();
  } catch (...) {
    read = properties();  // a client that cannot answer keeps what it last said
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  properties_ = read;
}

MachineThread::Properties MachineThread::properties() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return properties_;
}

MachineThread::Results MachineThread::call(Job job, Wait wait) {
  const CallUnderWay underWay(calling_);
  auto started = std::make_shared<Call>();
  started->job = std::move(job);
  started->releasesLoop = wait == Wait::InEventLoop && wxAppConsole::GetInstance() != nullptr;
  // Made before the worker may wake it: the toolkit builds a loop's locks as it makes it.
  if (started->releasesLoop && !waitLoop_) {
    waitLoop_.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_ = started;
  }
  wake_.notify_all();
  if (started->releasesLoop) waitInEventLoop(*started);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&started] { return started->done; });
  }
  if (started->failure) std::rethrow_exception(started->failure);
  return started->results;
}

void MachineThread::setWaitGuard(std::function<std::shared_ptr<void>()> guard) { waitGuard() = std::move(guard); }

// A handler that raises while the caller waits ends the loop's run (unless the application
// handles it); the failure is reported and the wait goes on, so the machine's outcome still
// reaches the caller and its records.
void MachineThread::waitInEventLoop(Call& waiting) {
  const std::shared_ptr<void> guard = waitGuard() ? waitGuard()() : nullptr;
  const IdleHandlersHeld idleHeld;
  while (!waiting.released) {
    try {
      const RunningLoop running(waiting.running, *waitLoop_);
      waitLoop_->Run();
    } catch (...) {
      modQZ::informarFallo(std::current_exception());
    }
  }
}

int MachineThread::ErrorCode() { return properties().errorCode; }

std::string MachineThread::ErrorDescription() { return properties().errorDescription; }

bool MachineThread::IsConnected() { return properties().connected; }

std::uint8_t MachineThread::Decimals() { return properties().decimals; }

std::uint8_t MachineThread::AmountFactor() { return properties().amountFactor; }

void MachineThread::Connect(const std::string& address) {
  call([address](MachineObject& client, Results&) { client.Connect(address); });
}

void MachineThread::Disconnect() {
  call([](MachineObject& client, Results&) { client.Disconnect(); });
}

void MachineThread::setConnectOption(bool option) {
  call([option](MachineObject& client, Results&) { client.setConnectOption(option); });
}

void MachineThread::Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  const Results results =
      call([](MachineObject& client, Results& out) { client.Change(out.paidIn, out.paidOut, out.ok); });
  paidIn = results.paidIn;
  paidOut = results.paidOut;
  ok = results.ok;
}

void MachineThread::AddChange(std::int32_t& paidIn, bool& ok) {
  const Results results = call([](MachineObject& client, Results& out) { client.AddChange(out.paidIn, out.ok); });
  paidIn = results.paidIn;
  ok = results.ok;
}

void MachineThread::Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) {
  const Results results =
      call([amount](MachineObject& client, Results& out) { client.Pay(amount, out.paidOut, out.ok); });
  paidOut = results.paidOut;
  ok = results.ok;
}

void MachineThread::Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  const Results results = call(
      [amount](MachineObject& client, Results& out) { client.Charge(amount, out.paidIn, out.paidOut, out.ok); });
  paidIn = results.paidIn;
  paidOut = results.paidOut;
  ok = results.ok;
}

void MachineThread::CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes,
                                   std::int32_t& remainingChange, bool& ok) {
  const Results results = call([mode, remainingChange](MachineObject& client, Results& out) {
    out.remaining = remainingChange;
    client.CashBoxControl(mode, out.coins, out.notes, out.remaining, out.ok);
  });
  coins = results.coins;
  notes = results.notes;
  remainingChange = results.remaining;
  ok = results.ok;
}

void MachineThread::OpenConfiguration(bool& ok) {
  ok = call([](MachineObject& client, Results& out) { client.OpenConfiguration(out.ok); }).ok;
}

void MachineThread::EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) {
  const Results results =
      call([device](MachineObject& client, Results& out) { client.EmptyCashBox(device, out.value, out.ok); });
  value = results.value;
  ok = results.ok;
}

void MachineThread::GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) {
  const Results results = call([type](MachineObject& client, Results& out) {
    client.GetLevels(type, out.denominations, out.levels, out.ok);
  });
  denominations = results.denominations;
  levels = results.levels;
  ok = results.ok;
}
