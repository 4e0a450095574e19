#pragma once

#include <memory>
#include <string>

#include "suite/devlogs/Ana.h"

class AnalysisNotifier;

/// The analyser classes the log screens choose between.
enum class AnalyserKind { DOLM, Tavorino, ZLT, SmartHopper, SmartPayout, NV11, SCR, UBA };

/// An analyser of that class on the trace, its analysis done; notices go to `notifier`.
std::unique_ptr<Ana> MakeAnalyser(AnalyserKind kind, const std::string& tracePath, AnalysisNotifier* notifier);
