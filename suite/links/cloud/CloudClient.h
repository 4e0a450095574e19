#pragma once

#include <cstdint>
#include <string_view>

#include <wx/string.h>

#include "suite/links/machine/FirmwareVersion.h"

// The signed HTTPS client of the maker's cloud API, which keeps a record for every machine
// linked to the phone app. Each call blocks its thread until the service answers or the
// time-out ends, returns true for HTTP status 200 and leaves what its callers show in the
// globals below. Its address, key, certificates and time-outs are settings (SettingsTable.h).

/// The text of the last failed request; after a lookup that found the machine's
/// administrator, that administrator's e-mail address.
extern wxString lastCloudError;
/// The last reply with status 200 named the machine (it held "qzSerial").
extern bool cloudMachineKnown;
/// The last lookup found at least one user of the machine.
extern bool cloudMachineHasUsers;
/// The last lookup found a user with "isAdmin" 1; `lastCloudError` holds the address.
extern bool cloudAdminFound;
/// Increased before every request and signed with it; wraps from 65535 to 0.
extern std::uint16_t cloudRequestCounter;
/// The HTTP status of the last request that got an answer.
extern int cloudHttpStatus;

/// Asks the cloud for the machine's record and who administers it.
bool cloudGetMachine(std::string_view serial);

/// Registers the machine, or sends the changed model type of a machine the cloud knows.
bool cloudAddMachine(std::string_view serial, const FirmwareVersion& version, unsigned modelType);

/// Removes the machine's record; the three flags are clear afterwards.
bool cloudDeleteMachine(std::string_view serial);
