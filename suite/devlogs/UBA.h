#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "suite/devlogs/CounterTable.h"
#include "suite/devlogs/ID003.h"

/// Analyser of the UBA note acceptor with its four-box recycler, which speaks ID003: the
/// version texts and recycler counters, communication time-outs, error states and how often
/// each state was reported, and the notes per denomination recycled, stacked, paid out and
/// credited, with the boxes' contents at the first level report and at the end. A reply
/// arrived when its status is 6.
class UBA : public ID003 {
 public:
  /// Analyses the trace at `tracePath` at once.
  explicit UBA(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

  /// The report's name of a state code; "0x4b" and the like for codes without one.
  static std::string StatusName(std::uint8_t code);

 protected:
  void WriteReport() override;
  void Reset() override;
  void OnPacket(const TraceRecord& command, const TraceRecord& reply) override;

 private:
  static constexpr std::size_t kBoxes = 4;           // recycle boxes 1 to 4
  static constexpr std::size_t kDenominations = 17;  // 1 to 16: escrow codes 0x61 to 0x70

  /// What a denomination number stands for: a value in cents and a currency.
  struct Denomination {
    std::int64_t value = 0;
    std::string currency;
  };

  static std::array<Denomination, kDenominations> PlaceholderDenominations();
  static bool IsBox(std::size_t box);

  void OnStatus(const TraceRecord& reply);
  void OnCurrencyAssignment(const TraceRecord& reply);
  void OnRecyclerReply(const TraceRecord& command, const TraceRecord& reply);
  void OnBoxDenominations(const TraceRecord& reply);
  void OnBoxLevels(const TraceRecord& reply);
  CounterEntry& EntryOf(CounterTable& table, std::size_t denomination);
  void CountNote(CounterTable& table, std::size_t denomination);
  void AddLevel(CounterTable& table, std::size_t denomination, std::int64_t level);

  void WriteIdentity();
  void WriteErrors();
  void WriteStates();
  void WriteNotes(const char* title, const CounterTable& table);

  struct Counters {
    std::string versionText;
    std::string bootText;
    std::string recyclerVersionText;
    std::array<std::int64_t, 256> errorStatusCount{};  // error states 0x41 to 0x4F, repeats counted once
    std::array<std::int64_t, 256> statusCount{};       // every other state
    std::uint8_t lastErrorStatus = 0;                  // of the last status reply; 0 none
    std::int64_t recycledNotes = 0;
    std::int64_t dispensedNotes = 0;
    std::int64_t stackedRecycledNotes = 0;
    std::array<std::int64_t, kBoxes + 1> boxLevel{};               // by box 1 to 4
    std::array<std::uint8_t, kBoxes + 1> boxDenomination{};        // by box 1 to 4
    std::array<std::uint8_t, kDenominations> boxOfDenomination{};  // 0 to 3 for boxes 1 to 4
    std::array<Denomination, kDenominations> denominations = PlaceholderDenominations();
    std::uint8_t currentDenomination = 0;  // of the note in escrow or being paid
    std::int64_t timeoutCount = 0;         // runs of replies that did not arrive
    bool timeoutLatch = false;             // such a run lasts
    CounterTable initialMap;               // box contents at the first level report
    CounterTable recycledMap;
    CounterTable stackedMap;  // into the cash box, also from a box
    CounterTable dispensedMap;
    CounterTable creditedMap;
  };
  Counters uba;
};
