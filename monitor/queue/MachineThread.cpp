/*
 * Runs every call to the machine client on one worker thread, while the calling thread waits
 * either blocked on a condition variable or inside a nested wx event loop that keeps dispatching
 * events. call() hands a job to the worker through fields guarded by mutex_. The worker runs the
 * job, rereads the client's status into properties_, and signals that it is done. Any exception
 * the job throws is carried back and rethrown on the caller's thread. The status getters answer
 * from that cache, and call() refuses to start while another call is still running.
 */
#include "monitor/queue/MachineThread.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <stdexcept>

// The empty job still triggers readProperties, so the cached status holds the client's answers
// once construction returns.
MachineThread::MachineThread(std::unique_ptr<MachineObject> client)
    : client_(std::move(client)), worker_([this] { work(); }) {
  // The machine may be made by an amount's formatting inside a transaction: no event loop.
  call([](MachineObject&) {}, Wait::Blocking);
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
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || job_; });
    if (stopping_) return;
    // The job is moved out and job_ cleared under the lock. The lock is then released, so long
    // machine calls do not block properties() readers.
    const std::function<void(MachineObject&)> job = std::move(job_);
    const bool releaseLoop = jobReleasesLoop_;
    job_ = nullptr;
    lock.unlock();
    std::exception_ptr failure;
    try {
      job(*client_);
    } catch (...) {
      failure = std::current_exception();
    }
    // This runs after every job, including one that threw, so status such as ErrorCode reflects
    // the failure.
    readProperties();
    lock.lock();
    // failure_ is set before jobDone_ under the same lock, so a woken caller always sees the job's
    // exception.
    failure_ = failure;
    jobDone_ = true;
    wake_.notify_all();
    // The waiting caller's nested loop ends with this call, which runs on its thread; the
    // caller waits for it, so `this` outlives it.
    if (releaseLoop) {
      wxAppConsole::GetInstance()->CallAfter([this] {
        loopReleased_ = true;
        // Also when a deeper loop (a message box) is active: the wait ends once it closes.
        if (loop_) loop_->ScheduleExit();
      });
    }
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
    // properties() takes mutex_, which is not held at this point.
    read = properties();  // a client that cannot answer keeps what it last said
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  properties_ = read;
}

MachineThread::Properties MachineThread::properties() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return properties_;
}

void MachineThread::call(const std::function<void(MachineObject&)>& operation, Wait wait) {
  // A handler dispatched by the nested event loop during a wait could call again; this throws
  // rather than overwrite the running job.
  if (calling_) throw std::logic_error("a cash machine call was made while another one runs");
  calling_ = true;
  // Without a wx application there is no loop to run, and the call waits blocked instead.
  const bool inEventLoop = wait == Wait::InEventLoop && wxAppConsole::GetInstance() != nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job_ = operation;
    jobReleasesLoop_ = inEventLoop;
    jobDone_ = false;
    failure_ = nullptr;
    // This is reset before the worker is woken, so the release from a fast job cannot be lost.
    loopReleased_ = false;
  }
  wake_.notify_all();
  if (inEventLoop) {
    waitInEventLoop();
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return jobDone_; });
  }
  // This is cleared before rethrowing, so a failed call does not block later ones.
  calling_ = false;
  std::exception_ptr failure;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    failure = failure_;
  }
  if (failure) std::rethrow_exception(failure);
}

namespace {

std::function<std::shared_ptr<void>()>& waitGuard() {
  static std::function<std::shared_ptr<void>()> guard;
  return guard;
}

}  // namespace

void MachineThread::setWaitGuard(std::function<std::shared_ptr<void>()> guard) { waitGuard() = std::move(guard); }

void MachineThread::waitInEventLoop() {
  // The guard's object lives exactly as long as the wait.
  const std::shared_ptr<void> guard = waitGuard() ? waitGuard()() : nullptr;
  std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
  loop_ = loop.get();
  while (!loopReleased_) loop->Run();
  loop_ = nullptr;
}

// The getters return values cached after the last job, never asking the client directly.
int MachineThread::ErrorCode() { return properties().errorCode; }

std::string MachineThread::ErrorDescription() { return properties().errorDescription; }

bool MachineThread::IsConnected() { return properties().connected; }

std::uint8_t MachineThread::Decimals() { return properties().decimals; }

std::uint8_t MachineThread::AmountFactor() { return properties().amountFactor; }

void MachineThread::Connect(const std::string& address) {
  call([address](MachineObject& client) { client.Connect(address); });
}

void MachineThread::Disconnect() {
  call([](MachineObject& client) { client.Disconnect(); });
}

void MachineThread::setConnectOption(bool option) {
  call([option](MachineObject& client) { client.setConnectOption(option); });
}

// The outputs are written by reference on the worker thread. call returns only after the job ends,
// so they hold the results by then.
void MachineThread::Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  call([&](MachineObject& client) { client.Change(paidIn, paidOut, ok); });
}

void MachineThread::AddChange(std::int32_t& paidIn, bool& ok) {
  call([&](MachineObject& client) { client.AddChange(paidIn, ok); });
}

void MachineThread::Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) {
  call([&](MachineObject& client) { client.Pay(amount, paidOut, ok); });
}

void MachineThread::Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  call([&](MachineObject& client) { client.Charge(amount, paidIn, paidOut, ok); });
}

void MachineThread::CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes,
                                   std::int32_t& remainingChange, bool& ok) {
  call([&](MachineObject& client) { client.CashBoxControl(mode, coins, notes, remainingChange, ok); });
}

void MachineThread::OpenConfiguration(bool& ok) {
  call([&](MachineObject& client) { client.OpenConfiguration(ok); });
}

void MachineThread::EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) {
  call([&](MachineObject& client) { client.EmptyCashBox(device, value, ok); });
}

void MachineThread::GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) {
  call([&](MachineObject& client) { client.GetLevels(type, denominations, levels, ok); });
}
