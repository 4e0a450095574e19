#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "suite/devlogs/Ana.h"
#include "suite/devlogs/CounterTable.h"

/// Where an event of an SSP poll reply lies: the bytes it takes with its code, and how many of
/// them its handling reads. An event whose read bytes run past the reply ends the reply's
/// events unhandled; one that only passes over bytes the reply lacks is still handled.
struct PollEventExtent {
  std::size_t size = 1;
  std::size_t read = 1;
};

/// Base of the analysers of SSP devices (note and coin recyclers): the reader of their text
/// traces, the pairing rules every SSP analyser applies (time-out runs counted once, refused
/// replies counted by their code), the dispatch of the replies all SSP devices share, and the
/// identity and note tables they keep. A record's data byte 0 is the command code, or in a
/// reply the generic reply code (0xF0 OK); a reply arrived when its status is 3.
class SSP : public Ana {
 protected:
  static constexpr std::uint8_t kGoodStatus = 3;
  static constexpr std::uint8_t kOk = 0xF0;
  static constexpr std::size_t kLongestList = 99;
  static constexpr std::size_t kRejectReasons = 32;

  /// A denomination as SSP data give it: a value in cents and a three-letter currency.
  struct Denomination {
    std::int64_t value = 0;
    std::string currency;
  };

  SSP(std::string tracePath, AnalysisNotifier* noticeTarget);

  /// Three lines per exchange: one not read, the command line and the reply line, which holds
  /// "Status=" and the status digit. While the third line of the window is no reply line the
  /// window moves two lines on; lines left at the end without a reply line are dropped.
  void ParseTextLog() override;
  void Reset() override;
  /// Counts the pair, counts a run of time-outs once, hands a refused reply to
  /// OnRefusedReply and an OK reply to the handler of its command.
  void OnPacket(const TraceRecord& command, const TraceRecord& reply) final;

  /// A reply that arrived with another reply code than OK, or with no data: counted by the
  /// code's low four bits.
  virtual void OnRefusedReply(const TraceRecord& command, const TraceRecord& reply);
  /// An OK reply to a command that the SSP dispatch does not handle; ignored unless the
  /// analyser knows the command.
  virtual void OnDeviceReply(const TraceRecord& command, const TraceRecord& reply);
  /// Events of a poll reply (commands 0x07 and 0x56).
  virtual void OnPollReply(const TraceRecord& reply) = 0;
  /// The setup-request reply (command 0x05).
  virtual void OnSetupReply(const TraceRecord& reply) = 0;
  /// A serial-number reply (command 0x0C).
  virtual void OnSerialReply(const TraceRecord& command, const TraceRecord& reply) = 0;
  /// The build-revision reply (command 0x4F).
  virtual void OnRevisionReply(const TraceRecord& reply) = 0;
  /// The cycle-counters reply (command 0x58).
  virtual void OnCountersReply(const TraceRecord& reply) = 0;
  /// The report's identity lines.
  virtual void WriteIdentity() = 0;
  /// "Serial Number <type>, <serials>" (without the type while it is unknown), when a serial
  /// number was read.
  void WriteSerialLine();
  /// "Firmware <versions> DataSet <versions>", each part when known; the firmware versions
  /// of the setup reply stand in for those of the version replies.
  void WriteVersionsLine();
  /// The report's fixed-width name of a poll event.
  virtual std::string EventName(std::uint8_t code) const = 0;

  /// Adds the text of a firmware-version reply (command 0x20) to firmwareList.
  void AddFirmwareText(const TraceRecord& reply);
  /// Adds the text of a dataset-version reply (command 0x21) to datasetList.
  void AddDatasetText(const TraceRecord& reply);
  /// Names the unit type from a type reply's data byte 1; an unknown type changes nothing.
  void SetUnitType(const TraceRecord& reply);
  /// storedValue = the value of the notes in finalMap.
  void SumStoredValue();
  /// A level report of one denomination: its first level goes to initialMap (and its value
  /// to initialValue), every level to finalMap.
  void RecordLevel(const Denomination& denomination, std::int64_t level);
  /// One more of the poll event or counted command `code`, which moved `cents`.
  void CountEvent(std::uint8_t code, std::int64_t cents = 0);

  /// A last-reject-code reply (command 0x17) of a note validator: one more of its reason.
  void OnRejectReason(const TraceRecord& reply);
  /// "<count> Reject Code\t(0x<reason>)" per reason counted, once a reject-code reply came.
  void WriteRejectReasons();
  /// An empty line, "Events...", then a line per event or command counted: count, name, code
  /// and the money it moved. The rejected note event also shows the credits that followed a
  /// rejection and their share of all credits.
  void WriteEvents();
  /// An empty line, the title, and a line per denomination of the table whose count is not 0.
  void WriteDenominations(const char* title, const CounterTable& table);
  /// "<count><value> <currency>" of a denomination, the value in 10 characters, then `tail`.
  void WriteDenominationLine(const CounterEntry& denomination, std::int64_t count, const std::string& tail = {});

  /// The denomination at data byte `first`: a 32-bit little-endian value, read as signed,
  /// then the currency's three letters.
  static Denomination DenominationAt(const TraceRecord& record, std::size_t first);
  /// The serial number of a serial-number reply, data bytes 1 to 4 as a signed big-endian
  /// number in decimal; empty when the reply is shorter.
  static std::string SerialText(const TraceRecord& reply);
  /// Sets `revision` to the decimal text of the 16-bit little-endian number at data byte
  /// `first` of a build-revision reply, when the reply holds it.
  static void SetRevision(std::string& revision, const TraceRecord& reply, std::size_t first);

  struct Counters {
    std::int64_t packetCount = 0;
    std::int64_t timeoutCount = 0;  // runs of replies that did not arrive
    bool timeoutLatch = false;      // such a run lasts
    std::array<std::int64_t, 16> replyCodeCount{};
    std::array<std::int64_t, 256> eventCount{};   // by event code or counted command code
    std::array<std::int64_t, 256> eventAmount{};  // cents moved, indexed like eventCount
    std::string setupFirmware;
    std::string firmwareList;  // distinct texts, comma-separated, at most kLongestList characters
    std::string datasetList;
    std::string serialList;
    std::string hardwareRevision;
    std::string unitType;
    std::int64_t storedValue = 0;   // cents
    std::int64_t initialValue = 0;  // cents of the first level reported of each denomination
    // Note validators only: reasons of rejected notes, and credits that followed a rejection.
    std::array<std::int64_t, kRejectReasons> rejectReasonCount{};
    bool rejectReasonSeen = false;
    std::int64_t creditsAfterReject = 0;
    // Notes by value and currency ("%i%s" keys): at the first reading, now, added, to the cash box.
    CounterTable initialMap;
    CounterTable finalMap;
    CounterTable addedMap;
    CounterTable cashboxMap;
  };
  Counters ssp;
};
