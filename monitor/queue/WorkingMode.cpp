#include "monitor/queue/WorkingMode.h"

namespace {

constexpr const char* kAuto = "AUTO";
constexpr const char* kManual = "MANUAL";
constexpr const char* kSemi = "SEMI";

}  // namespace

WorkingMode::WorkingMode(Configuracio& settings, std::int32_t& lastOutcome)
    : settings_(settings), lastOutcome_(lastOutcome) {}

void WorkingMode::switchTo(const std::string& mode) {
  settings_.qzModoAnterior = settings_.qzModo;
  settings_.qzModo = mode;
}

void WorkingMode::started() {
  settings_.qzModoAnterior.clear();
  lastOutcome_ = 0;
}

void WorkingMode::settingsApplied(const std::string& configuredMode) { settings_.qzModo = configuredMode; }

void WorkingMode::modeButton(int index) {
  lastOutcome_ = 0;
  if (index == 0) switchTo(kAuto);
  if (index == 1) switchTo(kManual);
  if (index == 2) switchTo(kSemi);
}

void WorkingMode::refundDeclined() {
  lastOutcome_ = 1;
  switchTo(kManual);
}

void WorkingMode::sendEnded(std::int32_t outcome) {
  lastOutcome_ = outcome;
  if (outcome != 0 && settings_.qzModo != kManual) switchTo(kManual);
}

void WorkingMode::cashierOperation() { lastOutcome_ = 0; }

void WorkingMode::manualChargeEnded(std::int32_t outcome) {
  if (outcome != 0) lastOutcome_ = outcome;
}

void WorkingMode::unexpectedFailure() {
  lastOutcome_ = 2;
  if (settings_.qzModo != kManual) switchTo(kManual);
}

WorkingMode::Status WorkingMode::statusUpdate(bool allowAuto, std::int32_t queueCount, int machineErrorCode,
                                              const std::string& configuredMode) {
  switch (lastOutcome_) {
    case 0:
      if (allowAuto && settings_.qzModo == kManual && configuredMode == kAuto) switchTo(kAuto);
      return Status::Clear;
    case 1:
      if (settings_.qzModoAnterior == kAuto && queueCount == 0) {
        switchTo(kAuto);
        lastOutcome_ = 0;
        return Status::CancelledBackToAuto;
      }
      return Status::Cancelled;
    case 2:
      if (machineErrorCode == 0) return Status::ErrorWithoutCode;
      lastOutcome_ = 0;
      return Status::MachineError;
    default:
      return Status::Unchanged;
  }
}

bool WorkingMode::sendsByItself(std::int32_t orders) const {
  return settings_.qzModo == kAuto || (settings_.qzModo == kSemi && orders == 1);
}
