#pragma once

#include <optional>

#include <wx/string.h>

#include "suite/shell/ScreenId.h"

class MachineState;

// What the phone-app screens decide from the cloud's answers, without a window. The cloud
// calls block until the service answers or its time-out ends.

/// Registrations CONFIGURAR APP sends at most while the cloud answers without naming the
/// machine.
inline constexpr int kMostRegistrations = 3;

/// Where CONFIGURAR APP leads: the app screen for a machine the cloud knows, the QR screen
/// for one it has just registered, or no screen and the failure to show.
struct AppLinkOutcome {
  std::optional<ScreenId> screen;
  wxString failureText;
};

/// Looks the connected machine up in the cloud and registers it when the cloud does not
/// know it yet (serial, firmware version, model type).
AppLinkOutcome linkMachineToApp(const MachineState& machine);

/// The failure of the last cloud request as the technician reads it: the cloud's text, else
/// "Error de Orbanex.".
wxString cloudFailureText();

/// The text beside the pairing code: how to pair, and when the last lookup found the
/// machine's administrator, that the administrator must accept the request, and who it is.
wxString pairingInstructions();
