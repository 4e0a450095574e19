#pragma once

#include <optional>

#include "suite/links/machine/DeviceTable.h"

// The note devices of the multi-device models in the edited table: record s is the device in
// slot s (1 to 4), filling the slots from slot 1. SCRs stack, up to four (two under a
// controller of major version 3); a BNF or a UBA is always the only device.

inline constexpr int kSCR = 4;
inline constexpr int kBNF = 8;
inline constexpr int kUBA = 11;

/// Puts a device of `type` (SCR, BNF or UBA) into the first free slot, its texts reset and
/// one item; false, changing nothing, when the rules do not allow it (the table full for that
/// type, another type present, or the table without its cabinet record).
bool addNoteDevice(DeviceTable& table, int type, int firmwareMajor);

/// Takes the device of `slot` out of the table when it is the last one; false otherwise.
bool removeNoteDevice(DeviceTable& table, int slot);

/// A slot 1 holding a type that this screen does not know drops out of the table when shown.
void dropUnknownFirstDevice(DeviceTable& table);

/// How the cabinet of record 0 is drawn: its picture and place, and the port box with the
/// heads of the two buses under it (shown unless the controller's major version is 3).
struct CabinetLook {
  const char* picture = "";
  int x = 0;
  int y = 0;
  int portBoxX = 0;
  bool portBox = false;
};

/// The MIRTA (type 0) or KARN (type 5) cabinet; nothing for another type, which leaves the
/// cabinet as it was drawn.
std::optional<CabinetLook> cabinetLook(const DeviceTable& table, int firmwareMajor);

/// How one slot is drawn: the device picture at its height, its denomination boxes and the
/// port box under it.
struct SlotLook {
  bool shown = false;
  const char* picture = "";
  int y = 110;
  int boxes = 0;  // denomination boxes 1 to `boxes` are shown
  bool portBox = false;
};

SlotLook slotLook(const DeviceTable& table, int slot, int firmwareMajor);

/// One type button: whether it can add, and its pictures while it can and while it cannot.
struct TypeButtonLook {
  bool enabled = false;
  const char* picture = "";
  const char* disabledPicture = "";
};

struct TypeButtons {
  TypeButtonLook scr;
  TypeButtonLook bnf;
  TypeButtonLook uba;
};

/// The three type buttons for the table: a type that can be added is enabled; one present
/// and full shows its DESACTIVAT picture, one excluded its DESHABILITAT picture.
TypeButtons typeButtons(const DeviceTable& table, int firmwareMajor);
