#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "suite/devlogs/TraceRecord.h"

/// Reads a text trace of three-line groups: a line beginning with `marker`, the command line,
/// then the reply line, whose status is the digit after its first '='. Both lines give their
/// time and their "0x" byte tokens, the first token being data byte 0. Lines outside groups
/// are passed over; a group cut short by the end of the file is dropped.
void ReadMarkedTextTrace(const std::string& path, std::string_view marker,
                         const std::function<void(const TraceRecord& command, const TraceRecord& reply)>& onPair);
