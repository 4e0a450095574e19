#pragma once

#include <optional>
#include <string>

namespace platform {

/// The PC's name on the network (gethostname); nothing when it cannot be read.
std::optional<std::string> computerName();

}  // namespace platform
