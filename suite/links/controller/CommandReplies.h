#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "suite/links/machine/FieldRecord.h"

// The command functions' one way of asking the controller: send through `controllerLink`
// and take the reply, or nothing when there is no link, or the send or the wait failed (the
// link then holds the error).

/// The command number alone.
std::optional<FieldRecord> replyTo(std::uint8_t command);
/// Number and fields joined by '|' (a field holding '|' is refused).
std::optional<FieldRecord> replyTo(std::uint8_t command, std::initializer_list<std::string_view> fields);
/// Number and data as they stand.
std::optional<FieldRecord> replyToData(std::uint8_t command, std::string_view data);

/// The reply came and its status is 1.
bool isOk(const std::optional<FieldRecord>& reply);

/// A field of a reply as the controller's byte-sized numbers are read: its low 8 bits.
std::uint8_t lowByte(const FieldRecord& reply, std::size_t field);
