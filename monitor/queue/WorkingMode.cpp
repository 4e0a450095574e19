/*
 * Keeps the queue's working mode in the shared settings and the last send outcome in a
 * caller-owned integer, both held by reference. It turns the outcomes of sends, buttons and
 * failures into a status for the window. switchTo saves the mode being left, so that a
 * cancellation can return to automatic.
 */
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

void WorkingMode::setOutcome(std::int32_t outcome, const MachineFault& fault) {
  lastOutcome_ = outcome;
  // Only an error keeps its fault; a success also clears the turned-manual mark.
  fault_ = outcome == 2 ? fault : MachineFault{};
  if (outcome == 0) turnedManual_ = false;
}

void WorkingMode::turnManual() {
  // Only a real switch to manual is marked. The switch still runs when already manual, recording
  // MANUAL as the previous mode.
  if (settings_.qzModo != kManual) turnedManual_ = true;
  switchTo(kManual);
}

void WorkingMode::started() {
  settings_.qzModoAnterior.clear();
  setOutcome(0);
}

void WorkingMode::settingsApplied(const std::string& configuredMode) {
  // The mode is assigned directly, leaving the previous mode untouched.
  settings_.qzModo = configuredMode;
  turnedManual_ = false;
}

void WorkingMode::modeButton(int index) {
  setOutcome(0);
  if (index == 0) switchTo(kAuto);
  if (index == 1) switchTo(kManual);
  if (index == 2) switchTo(kSemi);
}

void WorkingMode::refundDeclined() {
  setOutcome(1);
  turnManual();
}

void WorkingMode::sendEnded(std::int32_t ended, const MachineFault& fault) {
  setOutcome(ended, fault);
  if (ended != 0 && settings_.qzModo != kManual) turnManual();
}

void WorkingMode::cashierOperation() { setOutcome(0); }

void WorkingMode::manualChargeEnded(std::int32_t ended, const MachineFault& fault) {
  // A successful manual charge leaves the last outcome standing.
  if (ended != 0) setOutcome(ended, fault);
}

void WorkingMode::unexpectedFailure() {
  setOutcome(2);
  if (settings_.qzModo != kManual) switchTo(kManual);
}

WorkingMode::Status WorkingMode::statusUpdate(bool allowAuto, std::int32_t queueCount,
                                              const std::string& configuredMode) {
  switch (lastOutcome_) {
    case 0:
      fault_ = {};
      if (allowAuto && settings_.qzModo == kManual && configuredMode == kAuto) {
        switchTo(kAuto);
        turnedManual_ = false;
      }
      return turnedManual_ && settings_.qzModo == kManual ? Status::TurnedManual : Status::Clear;
    case 1:
      // The mode goes back to automatic only when the cancelled mode was automatic and nothing is
      // queued; the outcome is then cleared.
      if (settings_.qzModoAnterior == kAuto && queueCount == 0) {
        switchTo(kAuto);
        setOutcome(0);
        return Status::CancelledBackToAuto;
      }
      return Status::Cancelled;
    case 2:
      // Without a code the outcome stays 2, so each update returns ErrorWithoutCode until another
      // outcome is set.
      if (fault_.code == 0) return Status::ErrorWithoutCode;
      lastOutcome_ = 0;  // told once; the fault stays for the caller to tell
      return Status::MachineError;
    default:
      return Status::Unchanged;
  }
}

bool WorkingMode::sendsByItself(std::int32_t orders) const {
  // Semi-automatic mode sends by itself only when exactly one order waits.
  return settings_.qzModo == kAuto || (settings_.qzModo == kSemi && orders == 1);
}
