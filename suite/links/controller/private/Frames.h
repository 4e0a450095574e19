#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "suite/links/machine/FieldRecord.h"

// The controller link's frames, inside the link only: "$n#" or "$n|data#", at most
// UtilsSocket::kLongestFrame characters with '$' and '#'.

/// The command number of a frame: the low 8 bits of its decimal field 0.
std::uint8_t commandNumber(const FieldRecord& frame);

/// '$' and '#' would end or restart the frame early; a zero byte would cut it.
bool breaksFrame(std::string_view data);

/// The frame for a command, or nothing when the data would break the framing or not fit.
std::optional<std::string> frameOf(std::uint8_t command, std::optional<std::string_view> data);

/// The fields joined by '|', or nothing when a field holds a '|' of its own.
std::optional<std::string> joinFields(std::initializer_list<std::string_view> fields);
