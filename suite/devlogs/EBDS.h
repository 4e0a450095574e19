#pragma once

#include <string>

#include "suite/devlogs/Ana.h"

/// Base of the analysers of EBDS note devices (the SCR note recycler): the reader of their text traces,
/// groups that begin with a "SCR:" line. Binary traces use the 11-byte records of `Ana`.
class EBDS : public Ana {
 protected:
  EBDS(std::string tracePath, AnalysisNotifier* noticeTarget);

  void ParseTextLog() override;
};
