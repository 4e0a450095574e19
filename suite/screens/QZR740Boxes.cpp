/*
 * Maps between the QZR740 screen's four boxes and the items of its device record, matching them
 * through the slot codes. Reading a record switches on each box whose code an item text names.
 * Completing a template names all four codes, with no denomination.
 */
#include "suite/screens/QZR740Boxes.h"

#include <algorithm>

#include "suite/screens/DenominationRules.h"

namespace {

constexpr int kQZR740DeviceType = 2;

}  // namespace

std::optional<std::size_t> qzr740BoxOfId(int id) {
  for (std::size_t box = 0; box < kQZR740Boxes; ++box) {
    // The id's decimal text is compared with each code. Example: ids 5, 6, 4 and 3 give boxes 0,
    // 1, 2 and 3.
    if (std::to_string(id) == kQZR740SlotCodes[box]) return box;
  }
  return std::nullopt;
}

std::array<QZR740Box, kQZR740Boxes> qzr740BoxesOf(const DeviceRecord& device, std::uint32_t factor) {
  std::array<QZR740Box, kQZR740Boxes> boxes{};
  if (device.type != kQZR740DeviceType) return boxes;
  // An itemCount above kMostItems is capped, so the item arrays are never read past their size.
  const std::size_t items = std::min<std::size_t>(device.itemCount, DeviceRecord::kMostItems);
  for (std::size_t item = 0; item < items; ++item) {
    for (std::size_t box = 0; box < kQZR740Boxes; ++box) {
      // When two items name the same code, the later item's denomination wins.
      if (device.texts[item] != kQZR740SlotCodes[box]) continue;
      boxes[box] = {true, shownDenomination(device.pairs[item].first, factor)};
    }
  }
  return boxes;
}

void nameAllQZR740Boxes(DeviceRecord& device) {
  device.ResetTexts();
  device.itemCount = static_cast<std::uint8_t>(kQZR740Boxes);
  std::copy(kQZR740SlotCodes.begin(), kQZR740SlotCodes.end(), device.texts.begin());
}
