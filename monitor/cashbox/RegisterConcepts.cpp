#include "monitor/cashbox/RegisterConcepts.h"

#include <array>

#include "monitor/foundation/RecordOperations.h"

namespace {

using namespace concept_names;

// The incidents the program writes of its own (money moved by hand, change a customer is owed)
// name their operation alone: what they tell is the error column's, and would run straight on
// from the concept. The three last lines take a till's sale whose row paid out the change owed
// on it, and grouped charges, which carry the terminals of their orders.
constexpr std::array kRegisterConcepts{
    ConceptLine{Origin::Machine, modQZ::kHandMoveCode, Condition::None, "movidoAMano", "Movido a mano", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::PaysChangeOwed, "cambioDebidoPagado", "Cambio debido pagado",
                Appended::Ticket, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::ChangeOwed, "cobroManual", "Cobro Manual", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::Refund, "abonoManual", "Abono Manual", Appended::Error,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::None, "cobroManual", "Cobro Manual", Appended::Error,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "CASHBOXCONTROL", Condition::None, "ajustePorDescuadre", "Ajuste por descuadre",
                Appended::Nothing, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "VACIADOCAJONES", Condition::None, "vaciadoCajones", "Vaciado de cajones",
                Appended::Nothing, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "ARQUEOCAJA", Condition::None, "arqueoCaja", "Arqueo de caja", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "METER_CAMBIO", Condition::None, "cambiAñadido", "Cambio añadido", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "PAGO_CAMBIO", Condition::None, "cambioCancelado", "Cambio cancelado/no autorizado",
                Appended::Nothing, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "DAR_CAMBIO", Condition::None, "cambio", "Cambio", Appended::Nothing, Total::None,
                Balance::Net},
    ConceptLine{Origin::Machine, "PAGO", Condition::None, "pago", "Pago", Appended::Error, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "VACIADO", Condition::None, "vaciado", "VACIADO ", Appended::Formapago, Total::None,
                Balance::Net},
    ConceptLine{Origin::Machine, modQZ::kCancelledChargeCode, Condition::None, "cambioDebidoDe", "Cambio debido",
                Appended::Ticket, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::RefundOfNoSale, "abonoAgrupado", "Abono agrupado", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::None, "cobroAgrupado", "Cobro agrupado", Appended::Nothing, Total::None,
                Balance::Net},
    ConceptLine{Origin::Till, "", Condition::ChangePaidOnSale, "cambioDebidoPagado", "Cambio debido pagado",
                Appended::Ticket, Total::None, Balance::Net},
    ConceptLine{Origin::Till, "", Condition::Refund, "abonoAgrupado", "Abono agrupado", Appended::Nothing, Total::None,
                Balance::Net},
    ConceptLine{Origin::Till, "", Condition::None, "cobroAgrupado", "Cobro agrupado", Appended::Nothing, Total::None,
                Balance::Net},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ConceptTable registerConcepts() { return kRegisterConcepts; }

bool isNumericText(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
  int separators = 0;
  for (char c : text) {
    if (c == '.' || c == ',') {
      ++separators;
    } else if (!isDigit(c)) {
      return false;
    }
  }
  return separators <= 1;
}

std::string registerConcept(const Movement& movement, ConceptTexts& texts) {
  const bool operation = movement.terminal == modQZ::kMachineTerminal || modQZ::isGroupedCharge(movement.id1);
  const ConceptLine& line = classify(registerConcepts(), movement);
  const bool changePaid = !operation && line.condition == ConceptLine::Condition::ChangePaidOnSale;
  if (!changePaid && (!operation || isNumericText(movement.id1))) {
    return modQZ::saleIdentifier(movement.id1, movement.id2);
  }
  // The operation's name reads apart from what follows it (a concept, what an incident tells),
  // whatever blank its text ended with: the language file's texts lose theirs.
  const std::string field = appendedField(line, movement);
  return field.empty() ? texts.textOf(line) : texts.textOf(line) + " - " + field;
}
