/*
 * Hands each command and reply pair, read from text groups marked "SCR:", to Ana's packet handler.
 */
#include "suite/devlogs/EBDS.h"

#include "suite/devlogs/MarkedTextTrace.h"

EBDS::EBDS(std::string tracePath, AnalysisNotifier* noticeTarget) : Ana(std::move(tracePath), noticeTarget) {}

void EBDS::ParseTextLog() {
  ReadMarkedTextTrace(path, "SCR:", [this](const TraceRecord& command, const TraceRecord& reply) { OnPacket(command, reply); });
}
