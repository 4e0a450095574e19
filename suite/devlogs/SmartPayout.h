#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "suite/devlogs/SSP.h"
#include "suite/devlogs/TimeStats.h"

/// Analyser of the SSP note recycler (Smart Payout: a note validator with a payout module and
/// a cash box): refused replies, reject reasons, payout errors, time-outs, poll events with
/// the money they moved, how long notes take to the recycler or the cash box and how long a
/// payment takes per note, the notes per denomination at the first level report, now, put in
/// and sent to the cash box, and the deviation of the note balance.
class SmartPayout : public SSP {
 public:
  /// Analyses the trace at `tracePath` at once. Mismatch notices are not given for this
  /// device, so `noticeTarget` is never used.
  explicit SmartPayout(std::string tracePath, AnalysisNotifier* noticeTarget = nullptr);

 protected:
  void WriteReport() override;
  void Reset() override;
  void OnDeviceReply(const TraceRecord& command, const TraceRecord& reply) override;
  void OnPollReply(const TraceRecord& reply) override;
  void OnSetupReply(const TraceRecord& reply) override;
  void OnSerialReply(const TraceRecord& command, const TraceRecord& reply) override;
  void OnRevisionReply(const TraceRecord& reply) override;
  void OnCountersReply(const TraceRecord& reply) override;
  void WriteIdentity() override;
  std::string EventName(std::uint8_t code) const override;

 private:
  static constexpr std::size_t kChannels = 24;  // 1 to 23; the device counts channels from 1
  static constexpr std::size_t kPayoutErrors = 7;

  /// What one poll reply says besides its events: a note is being paid, a note is held in
  /// the bezel.
  struct PollMarks {
    bool dispensing = false;
    bool bezelHeld = false;
  };

  static bool IsChannel(std::size_t channel);
  static std::array<Denomination, kChannels> PlaceholderChannels();

  void OnPollEvent(const TraceRecord& reply, std::size_t at, PollMarks& marks);
  void OnCredit(std::uint8_t code, std::uint8_t channel);
  void OnNoteRead(const TraceRecord& reply);
  void OnNoteRejected();
  void OnJam(const TraceRecord& reply, std::size_t at);
  bool TakeAcceptTime(TimeStats& times, const TraceRecord& reply);
  void TakePaymentTime(const TraceRecord& reply, const PollMarks& marks);
  void OnPayoutErrors(const TraceRecord& command, const TraceRecord& reply);
  void OnAllLevelsReply(const TraceRecord& reply);
  void OnLevelReply(const TraceRecord& command, const TraceRecord& reply);
  void FixChannelKeys();
  void MovePlaceholder(CounterTable& table, std::size_t channel, bool correctsCredits);
  void AddToCashbox(const Denomination& note);
  void AddInserted(const Denomination& note);
  void OnNoteStored(const Denomination& note);
  std::int64_t Deviation();

  void WriteErrors();
  void WriteTimes(const char* title, const TimeStats& times, bool withNotesInRecycler);

  struct Counters {
    std::string payoutSerialList;  // serial numbers of the payout module
    std::string bnfSerialList;     // serial numbers of the note feeder
    std::string payoutRevision;
    std::int64_t totalCycles = 0;
    std::array<Denomination, kChannels> channels = PlaceholderChannels();
    bool channelsFixed = false;             // the device described its channels; placeholders were moved
    bool jamLatch = false;                  // a jam was counted and no reset event came since
    bool incompleteSkip = false;            // the next incomplete payment is not counted
    bool cashboxRemovedLatch = false;       // a removal was counted and the box not replaced since
    bool rejectPending = false;             // a note was rejected and no credit followed yet
    bool bezelHeld = false;                 // the last poll reply showed a note held in the bezel
    std::int64_t readTicks = 0;             // the note being read now; 0 when none
    std::deque<std::int64_t> pendingReads;  // notes read and not yet stored or stacked, oldest first
    Denomination current;                   // the last note credited or in a fraud attempt
    std::int64_t payStartTicks = 0;
    TimeStats recyclerTimes;
    TimeStats cashboxTimes;
    TimeStats payTimes;
    std::int64_t notesInRecycler = 0;  // when the longest recycler time was taken
    std::array<std::int64_t, kPayoutErrors> payoutErrorCount{};
  };
  Counters payout;
};
