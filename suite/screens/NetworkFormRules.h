#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <wx/string.h>

#include "suite/links/machine/NetworkConfig.h"

// The rules of the network screen (pnlNetwork): what the controller can take, when GUARDAR
// lights, and which texts a save shows. The controller restarts with what it is sent, so a
// value it cannot use is refused here, before anything is sent; whatever passes fits one
// frame of command 83.

/// The ten values of the network screen as the technician left them, hidden fields too.
struct NetworkForm {
  wxString hostname;
  bool dhcp = false;
  wxString ipAddress;
  wxString gateway;
  wxString netmask;
  wxString dns1;
  wxString dns2;
  wxString masterPort;
  wxString officePort;
  wxString seed;
};

/// A text of section "pnlNetwork": its key and its built-in default.
struct NetworkText {
  std::string_view key;
  std::string_view defaultText;
};

/// The title of every message of the screen's save, and of the restart notice after it.
inline constexpr NetworkText kNetworkTitle{"configRed0", "CONFIGURACIÓN DE RED"};

/// The warning shown before a new seed is sent.
inline constexpr NetworkText kSeedWarning{
    "configRed12",
    "ADVERTENCIA: Se va a modificar la Seed. \nUna vez aplicados los cambios deberá recordar la Seed para poder "
    "conectarse al Morvantile de nuevo."};

/// The machine's values as the screen shows them: its record, and its seed as "%u".
NetworkForm networkFormOf(const NetworkConfig& network, std::uint32_t seed);

/// The message of the first value the controller cannot take, checked in this order:
///  - hostname: 1 to 15 characters (configRed1);
///  - IP address: four parts of digits (configRed2), each of at most 3 digits and 0 to 255,
///    the first 1 to 223 (configRed3);
///  - gateway, netmask, DNS1 and DNS2: four parts of 1 to 3 digits, 0 to 255 (configRed5 to
///    configRed8);
///  - master and office port: digits (configRed9), then each of at most 5 digits and 1 to
///    65535, and different as numbers (configRed10);
///  - seed: 6 to 10 digits, at most 4294967295 (configRed11).
/// Every value must also be Windows-1252 text without '|', '$', '#' or control characters,
/// else it fails with its own message. Nothing when every value passes.
std::optional<NetworkText> firstNetworkFormProblem(const NetworkForm& form);

/// GUARDAR's rule: a value differs from what the machine reported. Texts compare exactly
/// (the hostname in full, however long); the seed compares as the number its leading digits
/// make, and a seed without leading digits or past 32 bits counts as changed.
bool networkFormDiffers(const NetworkForm& form, const NetworkConfig& network, std::uint32_t seed);

/// The seed as typed is not the machine's seed written as "%u": a save must warn first. A
/// seed written with a leading zero is a change, since the technician must type it so.
bool seedTextChanges(const wxString& seedText, std::uint32_t seed);

/// The restart notice that tells of a save; after a confirmed seed change it breaks its line.
NetworkText savedNotice(bool seedChanged);

/// The message of a save the controller did not take.
NetworkText saveFailure(bool seedChanged);

/// The hostname field's filter: the text without its spaces (characters Windows-1252 cannot
/// hold become '?'); nothing when it held no space, so the field is left as typed.
std::optional<wxString> hostnameWithoutSpaces(const wxString& text);
