/*
 * Hands each command and reply pair, read from text groups marked "UBA:", to Ana's packet handler.
 */
#include "suite/devlogs/ID003.h"

#include "suite/devlogs/MarkedTextTrace.h"

ID003::ID003(std::string tracePath, AnalysisNotifier* noticeTarget) : Ana(std::move(tracePath), noticeTarget) {}

void ID003::ParseTextLog() {
  ReadMarkedTextTrace(path, "UBA:", [this](const TraceRecord& command, const TraceRecord& reply) { OnPacket(command, reply); });
}
