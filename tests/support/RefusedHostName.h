#pragma once

#include <string>

/// A host name the system's resolver refuses without asking anyone: its first label has 64
/// characters, one more than a DNS label may, so no query leaves the machine.
inline const std::string kRefusedHostName = std::string(64, 'a') + ".invalid";
