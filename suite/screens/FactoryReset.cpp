/*
 * Builds the factory-reset mask from the chosen options, sends it as one digit with command 85,
 * and maps the reply to an outcome. The next screen and the failure text depend on that outcome
 * and mask.
 */
#include "suite/screens/FactoryReset.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/MachineDisconnect.h"

namespace {

constexpr std::uint8_t kFactoryResetCommand = 85;

std::uint8_t valueIf(bool chosen, ResetPart part) { return chosen ? static_cast<std::uint8_t>(part) : 0; }

}  // namespace

// For example, logs and network give 1 + 4 = 5, and no option gives 0.
std::uint8_t factoryResetMask(bool logs, bool config, bool network) {
  return valueIf(logs, ResetPart::Logs) + valueIf(config, ResetPart::Config) + valueIf(network, ResetPart::Network);
}

// A mask of 5 becomes the single character "5".
std::string factoryResetPayload(std::uint8_t mask) { return std::string(1, static_cast<char>('0' + mask)); }

// Any mask above 1 includes the config or network part: a mask of 1 gives false, and masks of 2 or
// 3 give true.
bool factoryResetRestarts(std::uint8_t mask) { return mask > static_cast<std::uint8_t>(ResetPart::Logs); }

ScreenId screenAfterFactoryReset(std::uint8_t mask) {
  return factoryResetRestarts(mask) ? ScreenId::Inicial : ScreenId::Principal;
}

FactoryResetOutcome sendFactoryReset(std::uint8_t mask) {
  // A missing link or a failed send both count as `LinkFailed`. A reply that arrives without
  // success counts as `Refused`.
  if (!controllerLink || !controllerLink->SendCommandData(kFactoryResetCommand, factoryResetPayload(mask),
                                                          UtilsSocket::replyTimeout())) {
    return FactoryResetOutcome::LinkFailed;
  }
  if (!replySucceeded(controllerLink->lastReply())) return FactoryResetOutcome::Refused;
  if (factoryResetRestarts(mask)) EndRestartedConnection();
  return FactoryResetOutcome::Confirmed;
}

wxString factoryResetFailureText(FactoryResetOutcome outcome) {
  wxString text = GetText("pnlReset", "errorReset",
                          "El Morvantile no ha confirmado la restauración de los valores de fábrica.");
  // The link's own error is added only after `LinkFailed`, and only when a link exists with a
  // non-empty message.
  if (outcome == FactoryResetOutcome::LinkFailed && controllerLink && !controllerLink->errorMessage().empty()) {
    text << "\n" << controllerLink->errorMessage();
  }
  return text;
}
