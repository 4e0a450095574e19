#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "platform/NetworkAdapters.h"
#include "suite/links/machine/DeviceTable.h"
#include "suite/links/machine/FieldRecord.h"
#include "suite/links/machine/FirmwareVersion.h"
#include "suite/links/machine/NetworkConfig.h"
#include "suite/shell/ScreenId.h"

// The decisions the two connection sequences (the connect screen's and the machine
// finder's) share. Each sequence keeps its own order of steps; these say what each step
// decides, without a window or a link.

/// The port typed on the connect screen: a whole decimal number, blanks before it allowed,
/// nothing after it, from 1 to 65535. A number outside that range is refused, not cut to 16
/// bits, so that "65537" never reaches port 1.
std::optional<std::uint16_t> parseConnectPort(std::string_view text);

/// The seed typed on the connect screen: a whole decimal number that fits 32 bits, blanks
/// before it allowed, nothing after it.
std::optional<std::uint32_t> parseConnectSeed(std::string_view text);

/// The technician must give the machine a serial: it has none, its serial begins with "ACK"
/// (a serial never assigned), or it has not the form of a serial while the log mail goes to
/// the built-in support mailbox (staff, started with XPA or XPB, may keep such a serial).
bool serialNeedsPrompt(std::string_view serial, bool supportMailboxIsDefault);

/// A typed serial is taken when it has the form of a machine serial (letter case ignored).
bool isAcceptableSerialEntry(const wxString& entry);

/// After the serial prompt was cancelled: the sequence goes on when the machine has a serial,
/// or on a PC whose name holds "QZ" in capitals (the maker's own workshop PCs).
bool mayGoOnWithoutSerial(std::string_view serial, const std::optional<std::string>& computerName);

/// The machine takes over the PC's default gateway when it uses DHCP or still has the
/// factory gateway 192.168.0.1; the first Ethernet adapter with a gateway decides. An adopted
/// gateway comes with the DNS servers 8.8.8.8 and 8.8.4.4. True when the record changed.
bool adoptPcGateway(NetworkConfig& network, const std::vector<platform::NetworkAdapter>& adapters);

/// The controller's firmware is one Orbanex works with: 2.70 or later.
bool isSupportedFirmware(const FirmwareVersion& version);

/// Controllers of major version 3 are also asked for setting 18.
bool needsSetting18(const FirmwareVersion& version);

/// The controller waits for a restart: field 2 of its reply to command 40 is 1 (the status
/// is not looked at); a reply without field 2 says no.
bool restartPendingOf(const FieldRecord& reply);

/// Where a screen change goes and which screen it records as the one it came from.
struct ScreenChange {
  ScreenId target;
  ScreenId from;
};

/// After a connection: the main menu, or for a machine without devices the model screen,
/// opened as if from the main menu.
ScreenChange screenAfterConnect(const DeviceTable& currentDevices);
