/*
 * Builds the controller link's frames. `frameOf` wraps a command number and optional data in '$'
 * and '#', giving nothing when the data breaks the framing or the frame is too long. `joinFields`
 * builds '|'-separated data.
 */
#include "suite/links/controller/private/Frames.h"

#include "suite/links/controller/UtilsSocket.h"

// Only the low 8 bits are kept, so 300 becomes 44.
std::uint8_t commandNumber(const FieldRecord& frame) { return static_cast<std::uint8_t>(frame.number(0)); }

bool breaksFrame(std::string_view data) { return data.find_first_of(std::string_view("$#\0", 3)) != std::string_view::npos; }

// Without data the frame is just the number: command 116 gives "$116#".
std::optional<std::string> frameOf(std::uint8_t command, std::optional<std::string_view> data) {
  std::string frame = "$";
  frame += std::to_string(command);
  if (data) {
    if (breaksFrame(*data)) return std::nullopt;
    frame += '|';
    frame += *data;
  }
  frame += '#';
  if (frame.size() > UtilsSocket::kLongestFrame) return std::nullopt;
  return frame;
}

std::optional<std::string> joinFields(std::initializer_list<std::string_view> fields) {
  std::string data;
  for (const std::string_view* field = fields.begin(); field != fields.end(); ++field) {
    if (field->find('|') != std::string_view::npos) return std::nullopt;
    // The separator goes only between fields, so an empty list gives an empty string.
    if (field != fields.begin()) data += '|';
    data += *field;
  }
  return data;
}
