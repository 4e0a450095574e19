/*
 * Each request sends through the shared controllerLink and, only once that send succeeds, returns
 * the link's lastReply(); isOk and lowByte then read the status and byte-sized fields of what came
 * back.
 */
#include "suite/links/controller/CommandReplies.h"

#include "suite/links/controller/UtilsSocket.h"

std::optional<FieldRecord> replyTo(std::uint8_t command) {
  // Unlike the two senders below, this one passes no explicit time-out.
  if (!controllerLink || !controllerLink->SendCommand(command)) return std::nullopt;
  return controllerLink->lastReply();
}

std::optional<FieldRecord> replyTo(std::uint8_t command, std::initializer_list<std::string_view> fields) {
  if (!controllerLink || !controllerLink->SendCommandFields(command, fields, UtilsSocket::replyTimeout())) {
    return std::nullopt;
  }
  return controllerLink->lastReply();
}

std::optional<FieldRecord> replyToData(std::uint8_t command, std::string_view data) {
  if (!controllerLink || !controllerLink->SendCommandData(command, data, UtilsSocket::replyTimeout())) {
    return std::nullopt;
  }
  return controllerLink->lastReply();
}

bool isOk(const std::optional<FieldRecord>& reply) { return reply && replySucceeded(*reply); }

// The cast keeps the low 8 bits, so a field reading 300 gives 44 and one reading -1 gives 255.
std::uint8_t lowByte(const FieldRecord& reply, std::size_t field) { return static_cast<std::uint8_t>(reply.number(field)); }
