#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

/// Synthetic day logs: a machine's controller log and the traffic of its devices, polled in
/// turn every 200 ms and interleaved record by record as the controller writes them. The
/// devices: a ZLT recycler with a binary trace (unit 0) and one with a text trace (unit 1),
/// Tavorino validators in binary (Bulk unit 1) and text (Bulk unit 2, '[' tokens), Smart
/// Hoppers and Smart Payouts in binary (unit 0) and text (unit 1), NV11 recyclers in binary
/// (unit 3) and text (unit 4), SCR recyclers in binary (unit 2) and text (unit 3), and UBA
/// acceptors in text (unit 0) and binary (unit 1).
class DayLogGenerator {
 public:
  explicit DayLogGenerator(unsigned seed);

  /// A day log of at least `size` bytes.
  std::string generate(std::size_t size);

  /// Binary device traces of at least `size` bytes: the records of the binary ZLT, Tavorino,
  /// Smart Hopper and NV11 traffic, poll round after poll round, without the day log's framing.
  std::string generateBinaryTraces(std::size_t size);

 private:
  using Bytes = std::vector<std::uint8_t>;

  struct Exchange {
    Bytes command;  // ccTalk: header byte first
    Bytes reply;
    std::uint8_t status;
  };

  void pollDevices(std::string& log);
  void addDeviceBytes(std::string& log, std::uint8_t device, const std::string& bytes);
  void addCcTalk(std::string& log, std::uint8_t device, const Exchange& exchange, bool asText, bool decimalTokens);
  void addPlainRecordPair(std::string& log, std::uint8_t device, const Exchange& exchange);
  std::string binaryCcTalk(const Exchange& exchange) const;
  std::string binaryRecordPair(const Exchange& exchange) const;
  void addMarkedGroup(std::string& log, std::uint8_t device, const char* marker, const char* statusMark,
                      const Exchange& exchange);
  void addControllerLine(std::string& log);

  Exchange nextZltExchange(int unit);
  Exchange nextTavorinoExchange(int unit);
  Exchange nextNv11Exchange(int unit);
  Exchange nextHopperExchange(int unit);
  Exchange nextPayoutExchange(int unit);
  Exchange nextScrExchange(int unit);
  Exchange nextUbaExchange(int unit);
  static Exchange nextQueued(std::deque<Exchange>& queue, const Exchange& idle);
  bool chance(double probability);
  std::string stamp(std::int32_t ticks) const;

  std::mt19937 random_;
  std::int32_t ticks_ = 0;
  std::int64_t step_ = 0;
  struct ZltState {
    int acceptorCounter = 0;
    int dispenserCounter = 0;
    int dispensingPolls = 0;
    Bytes recentEvents;
  };
  ZltState zlt_[2];
  struct TavorinoState {
    int counter = 0;
    Bytes recentEvents;
  };
  TavorinoState tavorino_[2];
  struct Nv11State {
    int pendingEvents = 0;  // polls left of the running payment or credit
    bool paying = false;
  };
  Nv11State nv11_[2];
  // What each unit still has to exchange of the operation under way, oldest first.
  std::deque<Exchange> hopperQueue_[2];
  std::deque<Exchange> payoutQueue_[2];
  std::deque<Exchange> scrQueue_[2];
  std::deque<Exchange> ubaQueue_[2];
  bool scrToggle_[2] = {false, false};
};
