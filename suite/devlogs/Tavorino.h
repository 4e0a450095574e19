#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "suite/devlogs/CCT.h"

/// Analyser of the Tavorino coin validator, polled with the standard ccTalk headers: its
/// error codes, the coins credited per channel, coins validated but not credited, time-outs,
/// and its revision, serial and coin identities.
class Tavorino : public CCT {
 public:
  /// Analyses the trace at `tracePath` at once.
  explicit Tavorino(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

  /// The report's text of a validator error code; "UnKnown" for codes without one.
  static std::string ErrorText(unsigned code);

 protected:
  void WriteReport() override;
  void Reset() override;
  void OnPacket(const TraceRecord& command, const TraceRecord& reply) override;

 private:
  void ReadCoinIdentity(std::uint8_t channel, const TraceRecord& reply);
  void ReadEvents(const TraceRecord& reply);
  void ReadSerial(const TraceRecord& reply);
  void UseEuroCoinSet();
  void WriteCoins();

  struct Counters {
    std::array<std::int32_t, kChannels> coinCounts{};
  };
  Counters tavorino;
};
