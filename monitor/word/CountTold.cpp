/*
 * Reports a person's count of an interrupted cash-box call in two forms: a line kept on the
 * incident, and a dialog shown right after the booking. Both ask two things: did the count say
 * nothing was handed over, and does the call close the period (its handover empties the cash box).
 * The dialog also takes the booking's closedPeriod result. With it, a closing that went through
 * can be told apart from one that recorded the handover but left the period open.
 */
#include "monitor/word/CountTold.h"

#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MoveExplanation.h"
#include "monitor/word/WordQuestions.h"

namespace monitor {

namespace {

constexpr int kOkStyle = 0;

// A closing and a cash-box control close the period when the machine hands the cash box over; a
// drawer's emptying never does.
bool closesThePeriod(const JournalCall& call) {
  // A call with no handover gives nullopt, which compares unequal to both values, so it counts as
  // not closing.
  const std::optional<HandoverOf> what = handoverOf(call);
  // A coin or note drawer's handover is only an emptying, so its empty count says no emptying
  // rather than no closing.
  return what == HandoverOf::CashBox || what == HandoverOf::CashBoxAndChange;
}

}  // namespace

std::string countOnItsIncident(const JournalEntry& call, const Word& counted) {
  const std::string whose = accordingToTheWord() + ", ";
  // This line does not say whether the period closed, because the booking's result is not known
  // here.
  if (!counted.nothing()) return whose + "la máquina entregó " + wordText(call, counted);
  return whose + (closesThePeriod(call.call) ? "la máquina no entregó nada: ningún cierre, el periodo sigue abierto"
                                              : "la máquina no entregó nada: ningún vaciado");
}

void tellWhatTheCountRecorded(const JournalEntry& call, const Word& counted, bool closedPeriod,
                              const std::string& title) {
  const bool closing = closesThePeriod(call.call);
  const std::string handed =
      ModIdi::TextoComun("recuentoEntregado", "La máquina entregó:") + " " + wordText(call, counted);
  std::string told;
  // Nothing is tested first, so an empty count never tells of a closing, whatever closedPeriod
  // says.
  if (counted.nothing()) {
    told = closing ? ModIdi::TextoComun("recuentoSinCierre",
                                        "No se ha registrado ningún cierre: según el recuento, la máquina no entregó "
                                        "nada.") +
                         "\n" + ModIdi::TextoComun("periodoSigueAbierto", "El periodo sigue abierto.")
                   : ModIdi::TextoComun("recuentoSinVaciado",
                                        "No se ha registrado ningún vaciado: según el recuento, la máquina no entregó "
                                        "nada.");
  } else if (!closing) {
    told = ModIdi::TextoComun("recuentoVaciado", "Se ha registrado el vaciado según el recuento.") + "\n" + handed;
  } else if (closedPeriod) {
    told = ModIdi::TextoComun("recuentoCierre", "Se ha registrado el cierre según el recuento.") + "\n" + handed +
           "\n" + ModIdi::TextoComun("periodoCerrado", "El periodo queda cerrado.");
  } else {
    // The handover was booked but the closing failed, so the person is sent to their technician.
    told = ModIdi::TextoComun("recuentoCierreFallido",
                              "Se ha registrado lo que entregó la máquina según el recuento, pero no se ha podido "
                              "cerrar el periodo: consulte con su técnico.") +
           "\n" + handed + "\n" + ModIdi::TextoComun("periodoSigueAbierto", "El periodo sigue abierto.");
  }
  modQZ::Mensaje(title, told, kOkStyle);
}

}  // namespace monitor
