#pragma once

#include <string>

#include "suite/devlogs/Ana.h"

/// Base of the analysers of ID003 note devices (the UBA note acceptor): the reader of their text traces,
/// groups that begin with a "UBA:" line. Binary traces use the 11-byte records of `Ana`.
class ID003 : public Ana {
 protected:
  ID003(std::string tracePath, AnalysisNotifier* noticeTarget);

  void ParseTextLog() override;
};
