#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "suite/devlogs/CCT.h"
#include "suite/devlogs/CounterTable.h"
#include "suite/devlogs/EventList.h"

/// Analyser of the ZLT coin recycler (acceptor, sorter and up to eight hoppers behind ccTalk
/// header 255 and a sub-command): commands, errors, states and events, identity, dispense
/// times, and the coins per value at the first level reading, accepted, dispensed and left.
class ZLT : public CCT {
 public:
  /// Analyses the trace at `tracePath` at once.
  explicit ZLT(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

  /// The report's text of an error or event code; "Unknown Error" for codes without one.
  static std::string ErrorText(unsigned code);

 protected:
  void WriteReport() override;
  void Reset() override;
  void OnPacket(const TraceRecord& command, const TraceRecord& reply) override;

 private:
  static constexpr std::size_t kHoppers = 9;
  static constexpr std::size_t kStates = 32;

  struct Event {
    std::uint8_t a;
    std::uint8_t b;
  };

  void CountRefusal(const TraceRecord& command);
  void OnSubCommand(const TraceRecord& command, const TraceRecord& reply);
  void ReadState(const TraceRecord& reply);
  void ReadChannelCoin(const TraceRecord& command, const TraceRecord& reply);
  void ReadHopperCoin(const TraceRecord& command, const TraceRecord& reply);
  void ReadHopperLevel(const TraceRecord& command, const TraceRecord& reply);
  void ReadCycles(const TraceRecord& reply);
  void ReadSerialBcd(const TraceRecord& reply);
  void ReadAcceptorEvents(const TraceRecord& reply);
  void ReadDispenserEvents(const TraceRecord& reply);
  void ReadSystemEvents(const TraceRecord& reply);
  static std::vector<Event> NewEvents(const TraceRecord& reply, std::int32_t& lastEventCounter);
  void OnAcceptorEvent(Event event);
  void OnDispenserEvent(Event event);
  void OnSystemEvent(Event event);
  void StartDispense(std::uint8_t subCommand, const TraceRecord& reply);

  void WriteIdentity();
  void WriteCoinTotals();
  void WriteCommands();
  void WriteErrors();
  void WriteEvents();
  void WriteEventList(const char* title, const EventList& list);
  void WriteCoinLines(const char* title, const CounterTable& table);

  struct Counters {
    CounterTable initialCoins;
    CounterTable finalCoins;
    CounterTable addedCoins;
    CounterTable dispensedCoins;
    std::array<std::uint32_t, 256> commandCounts{};
    std::array<std::uint32_t, kStates> stateCounts{};
    std::array<std::uint8_t, kHoppers> hopperChannel = {0, 2, 4, 3, 5, 7, 6, 8, 1};  // by hopper number
    std::string serialBcdText;
    std::string bundleText;
    std::int32_t dispenseStart = 0;
    std::int64_t dispenseTotal = 0;  // milliseconds
    std::int32_t dispenseCount = 0;
    std::int32_t nacks = 0;
    std::uint8_t misrouteCount = 0;
    bool misroutePending = false;
    std::int64_t cycles = 0;
    std::int32_t lastSysCounter = 0;
    std::int32_t lastAcceptorCounter = 0;
    std::int32_t lastDispenserCounter = 0;
    EventList sysEvents;
    EventList acceptorEvents;
    EventList dispenserEvents;
  };
  Counters zlt;
};
