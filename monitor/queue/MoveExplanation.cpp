#include "monitor/queue/MoveExplanation.h"

#include <string>

namespace monitor {

namespace {

const char* const kFromHoldings = "Según el saldo de la máquina";

bool isOneOf(const std::string& operation, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (operation == name) return true;
  }
  return false;
}

// The move is all the call was asked to do.
bool completes(const JournalCall& call, const HoldingsMove& move) {
  const std::string& operation = call.operation;
  if (isOneOf(operation, {"ENVIARQZ", kGroupedChargeOperation}) ||
      (operation == "COBRO_MANUAL" && call.amount != 0)) {
    return call.amount != 0 && move.net() == call.amount;
  }
  if (isOneOf(operation, {"COBRO_MANUAL", "METER_CAMBIO"})) return move.in > 0 && move.out == 0;
  if (isOneOf(operation, {"PAGO", "PAGO_CAMBIO"})) return call.amount > 0 && move.in == 0 && move.out == call.amount;
  if (operation == "DAR_CAMBIO") return move.in > 0 && move.in == move.out;
  return false;
}

// Pieces that no taking in or paying out can have moved were moved by hand: what moved cannot be
// told apart from them. Holdings known only as totals cannot tell.
bool movedAsTheMachineMoves(const MachineHoldings& before, const MachineHoldings& after) {
  return !before.knowsPieces() || !after.knowsPieces() || movedAsTheMachineMovesMoney(before, after);
}

// A cash box's call that moved nothing.
JournalOutcome nothingHandedOver() {
  JournalOutcome outcome;
  outcome.text = kFromHoldings;
  return outcome;
}

}  // namespace

std::optional<HandoverOf> handoverOf(const JournalCall& call) {
  if (call.operation == "ARQUEOCAJA") return HandoverOf::CashBoxAndChange;
  if (call.operation == "VACIADOCAJONES") return HandoverOf::CashBox;
  if (call.operation == "VACIADO") {
    return call.reference == "VACIAR_BILLETES" ? HandoverOf::NoteDrawer : HandoverOf::CoinDrawer;
  }
  return std::nullopt;
}

bool movedAsTheWholeCall(const JournalCall& call, const MachineHoldings& before, const MachineHoldings& after) {
  return movedAsTheMachineMoves(before, after) && completes(call, moveBetween(before, after));
}

std::optional<JournalOutcome> explainedOutcome(const JournalCall& call, const MachineHoldings& before,
                                               const MachineHoldings& after) {
  if (handoverOf(call)) {
    // Coins and notes the handover gave are in a person's hands, and a move by hand while the
    // program was down looks like a handover, or part of one: only a person's count tells.
    if (before == after) return nothingHandedOver();
    return std::nullopt;
  }
  if (!movedAsTheMachineMoves(before, after)) return std::nullopt;
  const HoldingsMove move = moveBetween(before, after);
  JournalOutcome outcome;
  outcome.paidIn = static_cast<std::int32_t>(move.in);
  outcome.paidOut = static_cast<std::int32_t>(move.out);
  outcome.text = kFromHoldings;
  if (movedAsTheWholeCall(call, before, after)) {
    outcome.ok = true;
    return outcome;
  }
  // Nothing moved, or everything that came in went back: the call ended as a cancel does.
  if (move.in == move.out) return outcome;
  return std::nullopt;
}

}  // namespace monitor
