/*
 * Checks the polling-service form and turns each check's outcome into a message. checkPollForm
 * parses both ports first and resolves the address only when they pass, so a bad port is reported
 * even when the address is also wrong. The values are filled only when every check passes.
 * pollSaveFailureText reads the last error of the global kit link when that link exists.
 */
#include "suite/screens/PollFormRules.h"

#include <optional>

#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectRules.h"
#include "suite/screens/ConnectSequence.h"

namespace {

std::optional<std::uint16_t> portOf(const wxString& text) { return parseConnectPort(text.utf8_string()); }

}  // namespace

PollForm checkPollForm(const wxString& ip, const wxString& masterPort, const wxString& officePort) {
  PollForm form;
  const std::optional<std::uint16_t> master = portOf(masterPort);
  const std::optional<std::uint16_t> office = portOf(officePort);
  // Both ports are parsed before either is judged, and a failure of either gives BadPort.
  if (!master || !office) {
    form.check = PollFormCheck::BadPort;
    return form;
  }
  const std::optional<std::string> address = resolvedAddress(ip);
  if (!address) {
    form.check = PollFormCheck::BadAddress;
    return form;
  }
  // The values carry the resolved dotted form, not the text the technician typed.
  form.values = {*address, *master, *office};
  return form;
}

wxString pollFormMessage(PollFormCheck check) {
  switch (check) {
    case PollFormCheck::BadPort:
      return GetText("pnlMessageBox", "errorConfigQZPoll1",
                     "La configuración del QZPoll no es correcta.\n El puerto no es número válido.");
    case PollFormCheck::BadAddress:
      return GetText("pnlMessageBox", "errorConfigQZPoll2",
                     "La configuración del QZPoll no es correcta.\n La dirección de red es errónea.");
    case PollFormCheck::Passed: break;
  }
  // Passed has no message, so it gives an empty string.
  return {};
}

wxString pollSaveFailureText() {
  if (g_ndxKitLink && !g_ndxKitLink->lastError.empty()) return g_ndxKitLink->lastError;
  return GetText("pnlMessageBox", "errorQZPoll", "Tiempo de conexión con el QZPoll excedido.");
}
