#pragma once

#include <optional>
#include <string_view>

#include <wx/string.h>

#include "suite/links/controller/FirmwareCommands.h"
#include "suite/shell/ScreenId.h"

/// Which of the main menu's buttons that depend on the machine are enabled.
struct MainMenuButtons {
  bool deviceConfig = false;  // the note-device configuration
  bool serial = false;        // the serial assignment
};

/// The rule by model and serial: a W serial (first character W or w) marks a machine whose
/// serial is fixed and whose only configurable note device is that of the PLEK PREMIUM
/// (model 9); other machines configure the note devices of QZR740 (3), MIRTA (5) and KARN (6).
MainMenuButtons mainMenuButtons(std::string_view serial, int modelId);

/// The note-device screen of a model: 5 and 6 the multi-device screen, 3 the QZR740 screen,
/// 9 the PLEK screen; nothing for the other models.
std::optional<ScreenId> deviceScreenOfModel(int modelId);

/// Where an image's path comes from: a file the technician chose, or the program's own
/// firmware folder under MORVANTILE_ROOT, which only a shorter or plainer root can mend.
enum class FirmwarePathSource { ChosenFile, FirmwareFolder };

/// Why an image's path cannot be sent to the controller, and what to do about it, as the
/// technician reads it; empty for a path that can.
wxString firmwarePathFaultText(FirmwarePathFault fault, FirmwarePathSource source);
