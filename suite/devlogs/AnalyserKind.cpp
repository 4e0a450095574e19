/*
 * Maps each AnalyserKind to a newly allocated analyser of the matching class, built on the given
 * trace path and notifier; the caller owns the result.
 */
#include "suite/devlogs/AnalyserKind.h"

#include "suite/devlogs/DOLM.h"
#include "suite/devlogs/NV11.h"
#include "suite/devlogs/SCR.h"
#include "suite/devlogs/SmartHopper.h"
#include "suite/devlogs/SmartPayout.h"
#include "suite/devlogs/Tavorino.h"
#include "suite/devlogs/UBA.h"
#include "suite/devlogs/ZLT.h"

std::unique_ptr<Ana> MakeAnalyser(AnalyserKind kind, const std::string& tracePath, AnalysisNotifier* notifier) {
  switch (kind) {
    case AnalyserKind::DOLM: return std::make_unique<DOLM>(tracePath, notifier);
    case AnalyserKind::Tavorino: return std::make_unique<Tavorino>(tracePath, notifier);
    case AnalyserKind::ZLT: return std::make_unique<ZLT>(tracePath, notifier);
    case AnalyserKind::SmartHopper: return std::make_unique<SmartHopper>(tracePath, notifier);
    case AnalyserKind::SmartPayout: return std::make_unique<SmartPayout>(tracePath, notifier);
    case AnalyserKind::NV11: return std::make_unique<NV11>(tracePath, notifier);
    case AnalyserKind::SCR: return std::make_unique<SCR>(tracePath, notifier);
    case AnalyserKind::UBA: return std::make_unique<UBA>(tracePath, notifier);
  }
  // Reached only for a value outside the enumerators, and the caller then gets a null pointer.
  return nullptr;
}
