#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "monitor/foundation/MachineObject.h"

class wxEventLoopBase;

/// A cash machine client run on a worker thread of its own, which makes every call of the
/// client one at a time. The caller of an operation waits for it as the client's own call
/// would make it wait, but in a nested event loop, so the order server and the timers keep
/// running during a charge; no window's idle handler runs meanwhile. The properties
/// (ErrorCode, ErrorDescription, IsConnected, Decimals, AmountFactor) answer at once with what
/// the worker read after the last call, so reading them never waits, not even while a call
/// runs. A call always waits for the machine to finish: an exception that another handler
/// raises meanwhile is reported (day log and message) and the wait goes on. Without a running
/// wxWidgets application the caller simply blocks.
class MachineThread : public MachineObject {
 public:
  explicit MachineThread(std::unique_ptr<MachineObject> client);

  /// What a window program holds while a caller waits: the object that `guard` makes lives
  /// for the wait (the main window's program disables every window with it, so nothing
  /// re-enters the machine). No guard by default.
  static void setWaitGuard(std::function<std::shared_ptr<void>()> guard);
  ~MachineThread() override;
  MachineThread(const MachineThread&) = delete;
  MachineThread& operator=(const MachineThread&) = delete;

  int ErrorCode() override;
  std::string ErrorDescription() override;
  void Connect(const std::string& address) override;
  bool IsConnected() override;
  void Disconnect() override;
  void Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void AddChange(std::int32_t& paidIn, bool& ok) override;
  void Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) override;
  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes, std::int32_t& remainingChange,
                      bool& ok) override;
  void OpenConfiguration(bool& ok) override;
  void EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) override;
  void GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) override;
  void setConnectOption(bool option) override;
  std::uint8_t Decimals() override;
  std::uint8_t AmountFactor() override;

 private:
  // What the worker read of the client after its last call.
  struct Properties {
    int errorCode = 0;
    std::string errorDescription;
    bool connected = false;
    std::uint8_t decimals = 2;
    std::uint8_t amountFactor = 100;
  };

  // The out values of one operation.
  struct Results {
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    std::int32_t coins = 0;
    std::int32_t notes = 0;
    std::int32_t remaining = 0;
    std::int32_t value = 0;
    std::string denominations;
    std::string levels;
    bool ok = false;
  };
  using Job = std::function<void(MachineObject&, Results&)>;
  struct Call;

  enum class Wait { InEventLoop, Blocking };

  // Runs the operation on the worker and waits for it; its exception is raised here. The
  // operation's inputs and results live in the call, which the worker shares, so nothing of
  // the caller's stack is touched from the worker. A call while another runs is a
  // programming error (std::logic_error).
  Results call(Job job, Wait wait = Wait::InEventLoop);
  void waitInEventLoop(Call& call);
  void work();
  void readProperties();
  Properties properties();

  std::unique_ptr<MachineObject> client_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Call> pending_;  // the call waiting for the worker
  bool stopping_ = false;
  Properties properties_;
  bool calling_ = false;  // the caller's thread only
  // The loop callers wait in, made once: the worker's wake-up of the active loop may reach it
  // after the wait it ended, so it lives as long as the worker.
  std::unique_ptr<wxEventLoopBase> waitLoop_;
  std::thread worker_;
};
