#include "suite/screens/PhoneAppRules.h"

#include <wx/wxcrt.h>

#include "suite/links/cloud/CloudClient.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"

namespace {

// The cloud answered every registration with success but never named the machine. Its last
// text is not shown: it may still hold an administrator's address from the lookup.
wxString registrationUnconfirmedText() {
  return GetText("App", "error2", "La nube no ha confirmado el registro de la máquina.");
}

AppLinkOutcome failure(const wxString& text) { return {std::nullopt, text}; }

}  // namespace

AppLinkOutcome linkMachineToApp(const MachineState& machine) {
  if (!cloudGetMachine(machine.serial)) return failure(cloudFailureText());
  if (cloudMachineKnown) return {ScreenId::App, {}};
  for (int sent = 0; sent < kMostRegistrations; ++sent) {
    if (!cloudAddMachine(machine.serial, machine.firmwareVersion, static_cast<unsigned>(machine.cloudModelType))) {
      return failure(cloudFailureText());
    }
    if (cloudMachineKnown) return {ScreenId::QR, {}};
  }
  return failure(registrationUnconfirmedText());
}

wxString cloudFailureText() {
  return lastCloudError.empty() ? GetText("App", "error1", "Error de Orbanex.") : lastCloudError;
}

wxString pairingInstructions() {
  wxString text = GetText("App", "lblQR0", "Escanea el siguiente QR con la APP de\nMorvantile para vincular la màquina.");
  if (!cloudMachineHasUsers || !cloudAdminFound) return text;
  // The two halves of the sentence are looked up apart; a blank joins them.
  wxString administrator = GetText("App", "lblQR1", "El admnistrador");
  if (!administrator.empty() && !wxIsspace(administrator.Last())) administrator += ' ';
  return text + "\n\n" + administrator + GetText("App", "lblQR2", "deberá aceptar la solicitud.") + "\n\n" +
         lastCloudError;
}
