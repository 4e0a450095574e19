#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "suite/devlogs/SSP.h"
#include "suite/devlogs/TimeStats.h"

/// Analyser of the SSP coin recycler (Smart Hopper): refused replies, calibration and fraud
/// faults, time-outs, poll events with the money they moved and payout times, the coins per
/// denomination at the first level report, now, put in, paid out and sent to the cash box,
/// and the deviation of the coin balance. While it reads the trace it checks that the
/// contents add up at every level report, and tells its notifier when they stop adding up
/// ("DESCUADRE") and when they add up again.
class SmartHopper : public SSP {
 public:
  /// Analyses the trace at `tracePath` at once; `noticeTarget` shows the mismatch notices.
  explicit SmartHopper(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

  /// The report's text of a calibration-fault code; empty for codes without one.
  static std::string CalibrationText(unsigned code);
  /// The report's text of a fraud code; empty for codes without one.
  static std::string FraudText(unsigned code);

 protected:
  void WriteReport() override;
  void Reset() override;
  void OnRefusedReply(const TraceRecord& command, const TraceRecord& reply) override;
  void OnDeviceReply(const TraceRecord& command, const TraceRecord& reply) override;
  void OnPollReply(const TraceRecord& reply) override;
  void OnSetupReply(const TraceRecord& reply) override;
  void OnSerialReply(const TraceRecord& command, const TraceRecord& reply) override;
  void OnRevisionReply(const TraceRecord& reply) override;
  void OnCountersReply(const TraceRecord& reply) override;
  void WriteIdentity() override;
  std::string EventName(std::uint8_t code) const override;

 private:
  static constexpr std::size_t kCalibrationFaults = 27;
  static constexpr std::size_t kFraudCodes = 14;

  void OnPollEvent(const TraceRecord& reply, std::size_t at, bool& resetMark);
  void OnFaultReport(const TraceRecord& reply);
  void OnCoinCredit(const Denomination& coin);
  void OnSetLevel(const TraceRecord& command);
  void OnLevelReply(const TraceRecord& command, const TraceRecord& reply);
  void OnAllLevelsReply(const TraceRecord& reply);
  void OnCashboxPayoutData(const TraceRecord& reply);
  void TakePayoutTime(const TraceRecord& reply);
  void SumAddedValue();
  std::int64_t Deviation();
  void CheckMismatch(const TraceRecord& reply);

  void WriteErrors();
  void WritePaymentTimes();
  void WriteDispensedCoins();
  void WriteCashboxCoins();

  struct Counters {
    std::array<std::int64_t, kCalibrationFaults> calibrationFaultCount{};
    std::array<std::int64_t, kFraudCodes> fraudCodeCount{};
    bool payoutActive = false;  // a payout command is in force
    std::int64_t payoutStartTicks = 0;
    bool faultLatch = false;        // a calibration fault or jam was counted since the last reset event
    bool fraudLatch = false;        // a fraud attempt was counted since the last reset event
    bool incompleteSkip = false;    // the next incomplete payout is not counted
    bool mismatchShown = false;     // a mismatch notice stands, no correction notice since
    std::int64_t addedValue = 0;    // cents of the coins in addedMap
    std::int64_t unknownCoins = 0;  // coins of unknown value sent to the cash box
    std::int64_t totalCoinCycles = 0;
    std::int64_t coinAcceptance = -1;  // percent; -1 while not reported
    TimeStats payoutTimes;
  };
  Counters hopper;
};
