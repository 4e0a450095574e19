#pragma once

#include <cstdint>
#include <string>

#include "monitor/foundation/Configuracio.h"
#include "monitor/queue/MachineFault.h"

/// The working mode ("AUTO" charges every order as it arrives, "SEMI" only while exactly one
/// waits, "MANUAL" only on the cashier's click) and the outcome of the last send, with every
/// transition between them. The mode lives in the settings object (qzModo, qzModoAnterior, the
/// mode before the last switch), the outcome in modTessivane::UltimoResultado (0 nothing
/// pending, 1 cancelled, 2 error), with the machine's error of the call that failed; any text of
/// qzModo other than the three means no automatic sending.
class WorkingMode {
 public:
  WorkingMode(Configuracio& settings, std::int32_t& lastOutcome);

  /// What the status line shows after a status update.
  enum class Status {
    Clear,              // nothing pending: the line is emptied
    Cancelled,          // "Última operación cancelada. Cambiado a modo MANUAL"
    TurnedManual,       // a queue order that did not go through turned the mode MANUAL, still so
    CancelledBackToAuto,  // the queue was emptied by hand after a cancel in AUTO
    MachineError,       // shown once, with the machine's code and text, in a message too
    ErrorWithoutCode,   // kept until the outcome changes
    Unchanged,          // an outcome of no known value
  };

  /// Start-up: the configured mode (already loaded), no previous mode, nothing pending.
  void started();
  /// The settings were applied: the configured mode, the rest unchanged; a MANUAL mode then is
  /// the settings', no longer a failed send's.
  void settingsApplied(const std::string& configuredMode);
  /// Mode button 0 "AUTO", 1 "MANUAL", 2 "SEMI"; any other index changes no mode. Clears the
  /// outcome.
  void modeButton(int index);
  /// The refund notice was declined: MANUAL, outcome 1.
  void refundDeclined();
  /// A queue send ended with this outcome (and, failed, the machine's error of its call); a
  /// cancelled or failed one switches to MANUAL.
  void sendEnded(std::int32_t outcome, const MachineFault& fault);
  /// A cashier operation ran: the outcome is cleared.
  void cashierOperation();
  /// A manual or grouped charge ended: a cancelled or failed one keeps its outcome (and, failed,
  /// the machine's error of its call).
  void manualChargeEnded(std::int32_t outcome, const MachineFault& fault);
  /// An operation was abandoned after a failure that nothing handled: MANUAL, outcome 2, so
  /// that (without a machine error code to show) nothing is sent by itself until the cashier
  /// has seen to it.
  void unexpectedFailure();
  /// The status update's rules, on the outcome as it stands: `allowAuto` (false for the mode
  /// buttons), the orders counted in the queue, and the mode that the settings file holds at
  /// this moment. An error is told with the machine's error of the call that failed, whatever
  /// the machine answered since; once told, a MANUAL mode that a queue order's send or its
  /// refund declined turned to is told until a mode is chosen, the outcome cleared or AUTO back.
  Status statusUpdate(bool allowAuto, std::int32_t queueCount, const std::string& configuredMode);

  /// The machine's error that a MachineError status tells.
  const MachineFault& fault() const { return fault_; }

  /// The mode lets the processor charge an order by itself while `orders` wait.
  bool sendsByItself(std::int32_t orders) const;

  const std::string& mode() const { return settings_.qzModo; }

 private:
  void switchTo(const std::string& mode);
  /// MANUAL, as a queue order that did not go through leaves it.
  void turnManual();
  void setOutcome(std::int32_t outcome, const MachineFault& fault = {});

  Configuracio& settings_;
  std::int32_t& lastOutcome_;
  MachineFault fault_;  // of the failed call whose outcome 2 stands, or that the status tells
  bool turnedManual_ = false;  // MANUAL since a queue order did not go through
};
