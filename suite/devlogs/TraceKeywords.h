#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "suite/devlogs/AnalyserKind.h"

// Which analyser reads a trace named on the command line: the per-device files of a day log
// carry their device's word in their name (Hopper03.log, SCR120.log).

/// A word of a trace's name, the analyser it calls for and the title the analysis screen shows.
struct TraceKeyword {
  std::string_view keyword;
  AnalyserKind analyser;
  std::string_view title;
};

/// The words in the order they are tried: the first one found decides.
inline constexpr std::array<TraceKeyword, 8> kTraceKeywords = {{
    {"BULK", AnalyserKind::Tavorino, "Coin Validator"},
    {"HOPPER", AnalyserKind::SmartHopper, "Coin Recycler"},
    {"PAYOUT", AnalyserKind::SmartPayout, "Note Validator"},
    {"SCR", AnalyserKind::SCR, "Note Validator"},
    {"ZLT", AnalyserKind::ZLT, "Coin Recycler"},
    {"NF", AnalyserKind::NV11, "Note Validator"},
    {"DOLM", AnalyserKind::DOLM, "Nodrix"},
    {"UBA", AnalyserKind::UBA, "Note Validator"},
}};

/// The first word found anywhere in the trace's file name (after the last '/'), without regard
/// to letter case; nothing when the name holds none. The folders above the file do not count.
std::optional<TraceKeyword> KeywordOfTrace(std::string_view path);
