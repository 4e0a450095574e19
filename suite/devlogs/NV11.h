#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "suite/devlogs/CounterTable.h"
#include "suite/devlogs/SSP.h"

/// Analyser of the NV11 note recycler (a note validator with a cash box and a note float that
/// pays notes out): refused replies, reject codes, time-outs and poll events with the money
/// they moved, the notes of the float from the first position report to the end, the device's
/// identity, and the deviation of the value balance.
class NV11 : public SSP {
 public:
  /// Analyses the trace at `tracePath` at once.
  explicit NV11(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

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
  /// A note as the note tables count it: its value in cents and its channel's name.
  struct Note {
    std::int64_t value = 0;
    std::string name;
  };

  const CounterEntry* Channel(std::uint8_t number);
  std::optional<Note> NoteOfChannel(std::uint8_t number);
  static std::int64_t ValueOf(const std::optional<Note>& note);
  static void MoveNote(const std::optional<Note>& note, CounterTable& from, CounterTable& to);
  static void AddNote(const std::optional<Note>& note, CounterTable& table);
  void OnPollEvent(const TraceRecord& reply, std::size_t at, bool trailingDisabled);
  void OnNoteMoved(std::uint8_t code, const std::optional<Note>& note, CounterTable& to);
  void StoreLastNote(std::uint8_t code, CounterTable& to);
  void ReadNotePositions(const TraceRecord& reply);
  void WriteErrors();
  void WriteDeviation();

  struct Counters {
    CounterTable channels;        // by the character whose code is the channel number
    CounterTable dispensedNotes;  // "%i%s" keys like the SSP maps
    std::string payoutSerialList;
    std::string noteFloatRevision;
    std::int64_t totalCycles = 0;
    std::int64_t emptyNeeded = 0;
    std::int64_t paidToStacker = 0;
    std::int64_t doubleDispensed = 0;
    std::int64_t doubleNoteCashBox = 0;
    std::optional<Note> lastNote;  // the last note credited, jammed or in a fraud attempt
    bool dispensing = false;
    bool rejected = false;
    bool cashBoxRemoved = false;
    bool unsafeJam = false;
  };
  Counters nv11;
};
