#pragma once

#include <cstdint>
#include <deque>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/MachineScript.h"
#include "monitor/machine/MachineStock.h"

/// A cash machine played in software, the default client. Its stock lives in the file
/// "stock" of its folder, and every operation that moved money adds a line to the file
/// "ledger" there, synced before the call returns (the stock, written first, keeps a copy of
/// the last line, so a program that dies between the two finds its ledger completed):
/// "<n> <operation> amount=A paidIn=I paidOut=O ok=0|1 code=C" (the cash box's controls and
/// emptyings give what left the cash box as paidOut). Calls answer from the script, one line per call of the line's operation, in
/// order; an operation without a scripted line does its normal work: a cash-box control (mode 0)
/// and the closings (7 to the optimal levels, 15 keeping the change asked for) report the cash
/// box's coins and notes and hand it over empty. A failing control or emptying whose line names
/// coins, notes or value handed the cash box over before it failed, and reports those figures.
/// AddChange reports only what went in: a cancel gives it all back, any other failure keeps
/// what the script says went in. A partial charge takes half the amount in, a partial refund
/// pays half of it out; what the change cannot make up is never paid out, so a reading of the
/// machine always moves by what its ledger says. Called from one thread at a time; `script` may be called from
/// any thread.
class SimulatedMachine : public MachineObject {
 public:
  /// Told the operation's name once a call has moved money and its ledger line is synced,
  /// before the call answers: the moment a program can die with money moved that it was never
  /// told of.
  using MoneyMoved = std::function<void(std::string_view operation)>;

  explicit SimulatedMachine(std::filesystem::path folder, std::vector<ScriptedCall> script = {},
                            MoneyMoved moneyMoved = {});

  /// Adds a line to the script.
  void script(ScriptedCall call);

  static std::filesystem::path stockFile(const std::filesystem::path& folder) { return folder / "stock"; }
  static std::filesystem::path ledgerFile(const std::filesystem::path& folder) { return folder / "ledger"; }

  int ErrorCode() override { return errorCode_; }
  std::string ErrorDescription() override { return errorDescription_; }
  void Connect(const std::string& address) override;
  bool IsConnected() override { return connected_; }
  void Disconnect() override { connected_ = false; }
  void Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void AddChange(std::int32_t& paidIn, bool& ok) override;
  void Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) override;
  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes, std::int32_t& remainingChange,
                      bool& ok) override;
  void OpenConfiguration(bool& ok) override;
  void EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) override;
  void GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) override;
  void setConnectOption(bool) override {}
  std::uint8_t Decimals() override { return 2; }
  std::uint8_t AmountFactor() override { return 100; }

 private:
  // What one call moved and how it ended.
  struct Result {
    bool ok = true;
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    int code = 0;
    std::string text;
  };

  // The scripted line for this call of the operation, or a plain success; waits out its delay
  // and keeps its reply delay for finish.
  ScriptedCall nextCall(std::string_view operation);
  // A failure of the machine itself, moving nothing.
  static Result machineFailure(int code, const char* text);
  // A failing outcome's result before any money moved; a lost link drops.
  Result scriptedRefusal(const ScriptedCall& call);
  // A failing outcome's result: the script's amounts (given defaults), taken into the stock and
  // paid out of it, as far as its change makes the payout up.
  Result scriptedFailure(const ScriptedCall& call, std::int32_t defaultPaidIn, std::int32_t defaultPaidOut = 0);
  // A failing cash-box control or emptying whose line names the figures it reports (coins,
  // notes, value) handed the cash box over before it failed; any other fails before.
  static bool failsBeforeHandingOver(const ScriptedCall& call);
  // The failure of such a call: what left the cash box stays paid out.
  Result failureAfterHandingOver(const ScriptedCall& call, std::int32_t handedOver);
  // Sets the error fields, writes the ledger line when money moved and saves the stock, then
  // waits out the call's reply delay.
  bool finish(std::string_view operation, std::int64_t amount, const Result& result, bool movedInside = false);
  bool refuseWhenDisconnected(bool& ok);
  void completeLedger(const std::string& stock);

  std::filesystem::path folder_;
  MachineStock stock_;
  std::mutex scriptMutex_;
  std::deque<ScriptedCall> script_;
  MoneyMoved moneyMoved_;
  std::chrono::milliseconds replyDelay_{0};  // the call under way's
  bool connected_ = false;
  int errorCode_ = 0;
  std::string errorDescription_;
  std::uint64_t ledgerLines_ = 0;
};
