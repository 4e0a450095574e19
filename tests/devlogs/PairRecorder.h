#pragma once

#include <string>
#include <vector>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/Ana.h"
#include "suite/devlogs/TraceRecord.h"

/// A leaf analyser over one of the protocol bases (`EBDS`, `ID003`, `CCT`) that keeps every
/// command and reply its readers hand over, so tests and fuzzing see the readers alone.
template <class Protocol>
class PairRecorder : public Protocol {
 public:
  struct Pair {
    TraceRecord command;
    TraceRecord reply;
  };

  explicit PairRecorder(const std::string& tracePath) : Protocol(tracePath, nullptr) { this->Load(); }

  std::int64_t garbage() const { return this->ana.garbageCount; }
  /// ccTalk bases only: commands that no reply followed.
  std::int32_t unanswered() const { return this->cct.timeouts; }

  std::vector<Pair> pairs;
  int resets = 0;

 protected:
  void Reset() override {
    Protocol::Reset();
    pairs.clear();
    ++resets;
  }
  void OnPacket(const TraceRecord& command, const TraceRecord& reply) override { pairs.push_back({command, reply}); }
  void WriteReport() override {
    this->WriteLine(platform::formatC("Pairs %zu", pairs.size()));
    this->WriteGarbageCount();
  }
};
