#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "suite/links/machine/DeviceTable.h"

// The four denomination boxes of the QZR740 screen. Each box has a slot code, which the note
// device's record names in an item text to say that the box takes the denomination of that
// item's pair; the code is also the box's window id.

inline constexpr std::size_t kQZR740Boxes = 4;

/// The slot codes of boxes 1 to 4.
inline constexpr std::array<const char*, kQZR740Boxes> kQZR740SlotCodes = {"5", "6", "4", "3"};

/// One box as the screen shows it: switched on or off, and the text of its field.
struct QZR740Box {
  bool enabled = false;
  std::string text = "0";
};

/// The box (0 to 3) that window id 3 to 6 stands for; nothing for another id.
std::optional<std::size_t> qzr740BoxOfId(int id);

/// The boxes a show puts up: every box off with "0", then each box that the device's items
/// name switched on with its denomination in whole units. A record of another type than the
/// QZR740's names no box.
std::array<QZR740Box, kQZR740Boxes> qzr740BoxesOf(const DeviceRecord& device, std::uint32_t factor);

/// The model screen's QZR740 template completed for a machine of another model: all four
/// boxes named, no denomination yet.
void nameAllQZR740Boxes(DeviceRecord& device);
