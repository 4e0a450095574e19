#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "suite/devlogs/Ana.h"

/// Base of the ccTalk coin-device analysers: the readers of both trace forms, which keep the
/// ccTalk header byte of a message apart from its data, and the counters both devices fill.
class CCT : public Ana {
 protected:
  static constexpr std::size_t kChannels = 17;
  static constexpr std::uint8_t kGoodStatus = 6;

  CCT(std::string tracePath, AnalysisNotifier* noticeTarget);

  /// Three-line groups: a line that does not begin with a digit, the command line and the
  /// reply line, whose status follows its first '#'. Lines between groups are passed over.
  void ParseTextLog() override;
  /// Records with the 12-byte ccTalk header; a command without a reply is a time-out.
  void ParseBinaryLog() override;
  void Reset() override;

  /// Adds one to the error code's counter.
  void CountError(unsigned code);

  /// Channel n is worth n cents and named "cha" until the device describes its coin.
  static std::array<std::int32_t, kChannels> PlaceholderValues();

  struct Counters {
    std::array<std::int64_t, 256> errorCounts{};
    std::array<std::int32_t, kChannels> channelValue = PlaceholderValues();  // cents
    std::array<std::string, kChannels> channelName = PlaceholderNames();
    std::string firmwareText;
    std::string serialText;
    std::int32_t validatedRejected = 0;
    std::int32_t lastCounter = 0;
    std::int32_t timeouts = 0;
  };
  Counters cct;

 private:
  static std::array<std::string, kChannels> PlaceholderNames();
};
