#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "suite/links/machine/DeviceTable.h"
#include "suite/screens/QZR740Boxes.h"

class CableBoard;

// How the note screens start and end their edit of the machine state's edited table. A save
// writes the screen's entries into a copy of the edited table and checks them all there; the
// screen commits the copy and sends it only when nothing refused it, so a refused save leaves
// the edited table exactly as it was.

/// The multi-device screen shown: a template that the model screen has just written for
/// another model than the machine's is kept; otherwise the table becomes the current one.
void startMultiDeviceEdit(DeviceTable& edited, const DeviceTable& current, bool fromModelScreen);

/// The QZR740 and PLEK screens shown: from the model screen its template is kept (true);
/// from anywhere else the table becomes the current one.
bool startSingleDeviceEdit(DeviceTable& edited, const DeviceTable& current, bool fromModelScreen);

/// A save's new table, or the message that refuses the entries.
struct NoteSave {
  DeviceTable table;
  wxString refusal;

  bool accepted() const { return refusal.empty(); }
};

/// What the multi-device screen holds at GUARDAR: the currency code, upper-cased, and the
/// four denomination fields of each slot (slot s at s - 1).
struct MultiDeviceEntries {
  std::string currency;
  std::array<std::array<std::string, 4>, 4> denominations;
};

/// Each device's port from its cable and its denominations with the code; refused when the
/// code is not three letters, a device's input has no cable, a denomination of an SCR slot
/// is 0, too large or repeated in a later slot, or a UBA's is too large.
NoteSave saveMultiDeviceEntries(DeviceTable edited, const MultiDeviceEntries& entries, const CableBoard& cables,
                                int firmwareMajor, std::uint32_t factor);

/// Record 1's items from the boxes switched on, in box order (slot code, denomination and
/// code); refused when one of them is 0 or too large.
NoteSave saveQZR740Entries(DeviceTable edited, const std::array<QZR740Box, kQZR740Boxes>& boxes,
                           const std::string& currency, std::uint32_t factor);

/// Record 1's two denominations with the code; refused when one is 0 or too large.
NoteSave savePlekEntries(DeviceTable edited, const std::string& first, const std::string& second,
                         const std::string& currency, std::uint32_t factor);

/// "La configuración del billetero no se ha efectuado con éxito.\n Revise las
/// denominaciones introducidas.": the note screens' message for denominations they refuse.
wxString denominationsRefusedMessage();
