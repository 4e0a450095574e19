/*
 * Keeps the note devices of a multi-device table in order and derives how the screen draws them.
 * Record 0 is the cabinet and records 1 to 4 are the slots, filled in order, so deviceCount is one
 * more than the devices present. mayAdd holds the stacking rules, and both addNoteDevice and the
 * SCR button's enabled state are taken from it. Removal takes only the last device.
 */
#include "suite/screens/NoteDeviceSlots.h"

#include <algorithm>

namespace {

constexpr int kSlots = 4;

// Example: a controller of major 3 allows two SCRs, and any other major allows four.
int scrLimit(int firmwareMajor) { return firmwareMajor == 3 ? 2 : 4; }

bool isKnownType(int type) { return type == kSCR || type == kBNF || type == kUBA; }

const DeviceRecord& recordOf(const DeviceTable& table, int index) {
  return table.devices[static_cast<std::size_t>(index)];
}

// The devices in the slots (the table counts the cabinet too).
int devicesIn(const DeviceTable& table) {
  // Example: deviceCount 3 gives 2 devices, 0 or a negative count gives 0, and counts above 5 are
  // capped at 4.
  return table.deviceCount < 1 ? 0 : std::min(table.deviceCount - 1, kSlots);
}

// True for an empty table, which lets the first SCR be added.
bool onlySCRs(const DeviceTable& table) {
  for (int slot = 1; slot <= devicesIn(table); ++slot) {
    if (recordOf(table, slot).type != kSCR) return false;
  }
  return true;
}

bool mayAdd(const DeviceTable& table, int type, int firmwareMajor) {
  // A deviceCount of 0 means there is no cabinet record, and 5 means all four slots are taken, so
  // both refuse every type.
  if (table.deviceCount < 1 || table.deviceCount > kSlots) return false;
  if (type == kSCR) return onlySCRs(table) && devicesIn(table) < scrLimit(firmwareMajor);
  // A BNF or a UBA goes only into an empty table and an SCR only onto SCRs, so the two kinds never
  // mix.
  return (type == kBNF || type == kUBA) && devicesIn(table) == 0;
}

TypeButtonLook canAdd(const char* picture, const char* disabledPicture) { return {true, picture, disabledPicture}; }
TypeButtonLook cannotAdd(const char* picture, const char* disabledPicture) { return {false, picture, disabledPicture}; }

}  // namespace

bool addNoteDevice(DeviceTable& table, int type, int firmwareMajor) {
  if (!mayAdd(table, type, firmwareMajor)) return false;
  // The new device goes at index deviceCount, which is the first free slot, and the count grows
  // only after the record is set up.
  DeviceRecord& device = table.devices[static_cast<std::size_t>(table.deviceCount)];
  device.type = type;
  device.itemCount = 1;
  device.ResetTexts();
  ++table.deviceCount;
  return true;
}

bool removeNoteDevice(DeviceTable& table, int slot) {
  // Slot s is the last one when deviceCount is s + 1. Its record stays in the array beyond the
  // count.
  if (slot < 1 || slot > kSlots || table.deviceCount != slot + 1) return false;
  table.deviceCount = slot;
  return true;
}

void dropUnknownFirstDevice(DeviceTable& table) {
  if (table.deviceCount > 1 && !isKnownType(recordOf(table, 1).type)) --table.deviceCount;
}

std::optional<CabinetLook> cabinetLook(const DeviceTable& table, int firmwareMajor) {
  // The port box is hidden under major 3, the same test that slotLook uses.
  const bool portBox = firmwareMajor != 3;
  switch (recordOf(table, 0).type) {
    case 0: return CabinetLook{"QZMIRTA", 100, 134, 124, portBox};
    case 5: return CabinetLook{"QZKARN", 30, 206, 89, portBox};
    default: return std::nullopt;
  }
}

SlotLook slotLook(const DeviceTable& table, int slot, int firmwareMajor) {
  // Slots outside 1 to the number of devices present are not shown.
  if (slot < 1 || slot > devicesIn(table)) return {};
  const int type = recordOf(table, slot).type;
  const bool portBox = firmwareMajor != 3;
  if (type == kSCR) return {true, "QZSCR", 110, 2, portBox};
  // A BNF or a UBA is drawn only where it can stand: alone, in slot 1.
  if (slot != 1) return {};
  if (type == kBNF) return {true, "QZBNF", 204, 0, portBox};
  if (type == kUBA) return {true, "QZUBA", 110, 4, portBox};
  return {};
}

TypeButtons typeButtons(const DeviceTable& table, int firmwareMajor) {
  const TypeButtons excluded = {cannotAdd("QZSCR_NOM", "QZSCR_NOM_DESHABILITAT"),
                                cannotAdd("QZBNF_NOM", "QZBNF_NOM_DESHABILITAT"),
                                cannotAdd("QZUBA_NOM", "QZUBA_NOM_DESHABILITAT")};
  // Without a cabinet record, all three buttons are disabled.
  if (table.deviceCount < 1) return excluded;
  // With the slots empty, every type can be added.
  if (devicesIn(table) == 0) {
    return {canAdd("QZSCR_NOM", "QZSCR_NOM_DESHABILITAT"), canAdd("QZBNF_NOM", "QZBNF_NOM_DESHABILITAT"),
            canAdd("QZUBA_NOM", "QZUBA_NOM_DESHABILITAT")};
  }
  TypeButtons buttons = excluded;
  // The type in slot 1 decides. SCRs enable the SCR button while mayAdd allows more. A BNF or UBA
  // leaves every button disabled, its own with the DESACTIVAT picture and the others with
  // DESHABILITAT.
  switch (recordOf(table, 1).type) {
    case kSCR:
      buttons.scr = {mayAdd(table, kSCR, firmwareMajor), "QZSCR_NOM_SELECCIONAT", "QZSCR_NOM_DESACTIVAT"};
      break;
    case kBNF: buttons.bnf.disabledPicture = "QZBNF_NOM_DESACTIVAT"; break;
    case kUBA: buttons.uba.disabledPicture = "QZUBA_NOM_DESACTIVAT"; break;
    default: break;
  }
  return buttons;
}
