/*
 * Turns what the note-device screens hold into a checked copy of the edited device table, or into
 * a refusal message. Each save takes the table by value and writes ports, denominations and the
 * currency into that copy. It returns on the first entry that fails, so the caller's table changes
 * only if it commits the table it gets back. The start functions decide, when a screen is shown,
 * whether the edited table keeps the model screen's template or becomes the current one. Amounts
 * are scaled by storedAmount with the screen's factor and stored as decimal text paired with the
 * currency code.
 */
#include "suite/screens/NoteDeviceSave.h"

#include <algorithm>
#include <optional>

#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/CableBoard.h"
#include "suite/screens/DenominationRules.h"
#include "suite/screens/NoteDeviceSlots.h"

namespace {

// The multi-device save refuses any currency text whose length differs from this, an empty one
// included.
constexpr std::size_t kCurrencyCodeLength = 3;

// The denomination fields a slot saves, and whether they are checked: an SCR slot (and any
// later slot) its first two, checked; a UBA in slot 1 all four, unchecked; a BNF none.
struct SavedFields {
  std::size_t count;
  bool checked;
};

// Slots are numbered from 1, and any slot above 1 saves two checked fields whatever its type.
// Example: slot 1 holding kUBA gives {4, false}, slot 3 holding kUBA gives {2, true}, and slot 1
// holding kBNF gives {0, false}.
SavedFields savedFields(int slot, int type) {
  if (slot > 1 || type == kSCR) return {2, true};
  if (type == kUBA) return {4, false};
  return {0, false};
}

NoteSave refused(wxString message) { return {{}, std::move(message)}; }

wxString portsRefusedMessage() {
  return GetText("pnlQZPlus", "configBilleter1",
                 "La configuración del billetero no se ha efectuado con éxito.\n La conexión de los puertos no es correcta.");
}

wxString codeRefusedMessage() {
  return GetText("pnlQZPlus", "configBilleter3", "La configuración del billetero no se ha efectuado con éxito.");
}

// Entries for slot s sit at index s - 1, as in MultiDeviceEntries. Only the first two texts of
// each slot take part, the same two fields that checked slots save, and they are compared as typed
// rather than as scaled amounts.
SlotDenominationTexts firstTwoOfEachSlot(const MultiDeviceEntries& entries) {
  SlotDenominationTexts texts;
  for (std::size_t slot = 0; slot < texts.size(); ++slot) {
    texts[slot] = {entries.denominations[slot][0], entries.denominations[slot][1]};
  }
  return texts;
}

}  // namespace

// The edited table stays only when the model screen has just written a template whose model id
// differs from the current one. In every other case, the model screen included, it is overwritten
// with the current table.
void startMultiDeviceEdit(DeviceTable& edited, const DeviceTable& current, bool fromModelScreen) {
  if (fromModelScreen && modelIdOfDevices(current) != modelIdOfDevices(edited)) return;
  edited = current;
}

// Returns true only when the edited table is left as the model screen wrote it; otherwise it
// copies the current table and returns false.
bool startSingleDeviceEdit(DeviceTable& edited, const DeviceTable& current, bool fromModelScreen) {
  if (fromModelScreen) return true;
  edited = current;
  return false;
}

wxString denominationsRefusedMessage() {
  return GetText("pnlQZPlus", "configBilleter7",
                 "La configuración del billetero no se ha efectuado con éxito.\n Revise las denominaciones introducidas.");
}

NoteSave saveMultiDeviceEntries(DeviceTable edited, const MultiDeviceEntries& entries, const CableBoard& cables,
                                int firmwareMajor, std::uint32_t factor) {
  // This is checked before any slot, so a wrong currency length refuses even a table with no
  // devices.
  if (entries.currency.size() != kCurrencyCodeLength) return refused(codeRefusedMessage());
  const SlotDenominationTexts compared = firstTwoOfEachSlot(entries);
  // The clamp keeps a negative or oversized deviceCount inside the devices array. Record 0 is the
  // cabinet, so slots run from 1 to count - 1.
  const int count = std::clamp(edited.deviceCount, 0, static_cast<int>(DeviceTable::kMostDevices));
  for (int slot = 1; slot < count; ++slot) {
    DeviceRecord& device = edited.devices[static_cast<std::size_t>(slot)];
    // A slot without a cable refuses the whole save. The port text is written before the
    // denominations are checked, but only into the copy.
    const std::optional<std::string> port = cables.PortText(slot, firmwareMajor);
    if (!port) return refused(portsRefusedMessage());
    device.texts[0] = *port;
    const SavedFields fields = savedFields(slot, device.type);
    for (std::size_t field = 0; field < fields.count; ++field) {
      // `which` is the 1-based field number that the value message names.
      const int which = static_cast<int>(field) + 1;
      const std::optional<std::uint32_t> amount =
          storedAmount(entries.denominations[static_cast<std::size_t>(slot - 1)][field], factor);
      // An amount that storedAmount rejects refuses any slot. A zero is refused only in checked
      // fields, so a UBA in slot 1 may store 0.
      if (!amount || (fields.checked && *amount == 0)) return refused(denominationValueMessage(slot, which));
      // The repeat check depends on the slot alone, so every checked field of a slot gets the same
      // answer. A field's own value errors are reported before it.
      if (fields.checked && repeatsLaterDenomination(compared, slot)) return refused(denominationsRefusedMessage());
      // Fields past fields.count keep what the table already held: all four for a BNF, and the
      // third and fourth for checked slots.
      device.pairs[field] = {std::to_string(*amount), entries.currency};
    }
  }
  return {std::move(edited), {}};
}

NoteSave saveQZR740Entries(DeviceTable edited, const std::array<QZR740Box, kQZR740Boxes>& boxes,
                           const std::string& currency, std::uint32_t factor) {
  // The single device is record 1. itemCount restarts at 0, so only switched-on boxes become
  // items, in box order, each with its box's slot code as its text.
  DeviceRecord& device = edited.devices[1];
  device.itemCount = 0;
  for (std::size_t box = 0; box < kQZR740Boxes; ++box) {
    if (!boxes[box].enabled) continue;
    const std::optional<std::uint32_t> amount = storedAmount(boxes[box].text, factor);
    // A switched-on box with 0 or an amount that storedAmount rejects refuses the save;
    // switched-off boxes are skipped whatever they hold.
    if (!amount || *amount == 0) return refused(denominationsRefusedMessage());
    // Example: with boxes 1 and 3 switched on, items 0 and 1 get codes "5" and "4", and itemCount
    // ends at 2.
    device.pairs[device.itemCount] = {std::to_string(*amount), currency};
    device.texts[device.itemCount] = kQZR740SlotCodes[box];
    ++device.itemCount;
  }
  return {std::move(edited), {}};
}

NoteSave savePlekEntries(DeviceTable edited, const std::string& first, const std::string& second,
                         const std::string& currency, std::uint32_t factor) {
  // Both amounts are required and must be non-zero. Only pairs 0 and 1 of record 1 are written;
  // its item count and texts stay as they were.
  DeviceRecord& device = edited.devices[1];
  const std::array<const std::string*, 2> typed = {&first, &second};
  for (std::size_t pair = 0; pair < typed.size(); ++pair) {
    const std::optional<std::uint32_t> amount = storedAmount(*typed[pair], factor);
    if (!amount || *amount == 0) return refused(denominationsRefusedMessage());
    device.pairs[pair] = {std::to_string(*amount), currency};
  }
  return {std::move(edited), {}};
}
