/*
 * Decides which machine-dependent main menu buttons are enabled, which note-device screen a model
 * opens, and the message shown for a firmware path the controller cannot take.
 */
#include "suite/screens/MainMenuRules.h"

#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ModelChoice.h"

MainMenuButtons mainMenuButtons(std::string_view serial, int modelId) {
  const bool wSerial = isPlekSerial(serial);
  // Example: serial "W12" with model 9 gives {true, false}; "A7" with model 3 gives {true, true};
  // "W12" with model 3 gives {false, false}.
  const bool deviceConfig = wSerial ? modelId == 9 : (modelId == 3 || modelId == 5 || modelId == 6);
  return {deviceConfig, !wSerial};
}

std::optional<ScreenId> deviceScreenOfModel(int modelId) {
  switch (modelId) {
    case 5:
    case 6: return ScreenId::QZPlus;
    case 3: return ScreenId::QZR740;
    case 9: return ScreenId::QZPlekP;
    default: return std::nullopt;
  }
}

wxString firmwarePathFaultText(FirmwarePathFault fault, FirmwarePathSource source) {
  // Only the firmware folder source gets the advice to change MORVANTILE_ROOT; a chosen file gets
  // the advice to move or rename it.
  const bool ownFolder = source == FirmwarePathSource::FirmwareFolder;
  switch (fault) {
    case FirmwarePathFault::TooLong:
      if (ownFolder) {
        return GetText("pnlMessageBox", "rutaFWLargaRaiz",
                       "La ruta de la carpeta Firmwares es demasiado larga para enviarla al Morvantile.\n"
                       "Use un MORVANTILE_ROOT de ruta más corta.");
      }
      return GetText("pnlMessageBox", "rutaFWLarga",
                     "La ruta del firmware es demasiado larga para enviarla al Morvantile.\n"
                     "Copie el archivo a una carpeta de ruta más corta.");
    case FirmwarePathFault::ReservedCharacter:
      if (ownFolder) {
        return GetText("pnlMessageBox", "rutaFWCaracteresRaiz",
                       "La ruta de la carpeta Firmwares contiene #, |, $ o caracteres de control, que no se pueden "
                       "enviar al Morvantile.\nUse un MORVANTILE_ROOT sin ellos.");
      }
      return GetText("pnlMessageBox", "rutaFWCaracteres",
                     "La ruta del firmware contiene #, |, $ o caracteres de control, que no se pueden enviar al "
                     "Morvantile.\nCambie el nombre del archivo o de su carpeta.");
    case FirmwarePathFault::None: break;
  }
  // None ends here with the empty text.
  return wxString();
}
