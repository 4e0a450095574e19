/*
 * Classifies processed movements through ordered concept tables. classify returns the first line
 * whose origin, code and condition all match the row. That line then decides the concept's
 * appended field, the row's share of the PeriodTotals, its running-balance amount and the amount a
 * list shows. Conditions are plain predicates on cobrado, devuelto, importeVenta and the two
 * change flags.
 */
#include "monitor/cashbox/ConceptRule.h"

#include <array>
#include <stdexcept>

#include "monitor/foundation/RecordOperations.h"

namespace {

using namespace concept_names;

// Order decides, since classify stops at the first match. A line with a condition must precede a
// line with the same code and no condition, as with COBRO_MANUAL's refund line before its plain
// one. Lines with an empty code match any ID1, so they follow the coded lines of their origin. The
// last Machine line and the last Till line both have an empty code and Condition::None, so every
// row is taken and classify never throws on this table.
constexpr std::array kCashBoxConcepts{
    ConceptLine{Origin::Machine, modQZ::kHandMoveCode, Condition::None, "movidoAMano", "Movido a mano - ", Appended::Error,
                Total::None, Balance::Net},
    // The change an operation of the cashier's kept, paid out by the order of the program's own
    // that carries it, counts against the total that counted what the operation kept.
    ConceptLine{Origin::Machine, "DAR_CAMBIO", Condition::PaysChangeOwed, "cambioDebidoPagado",
                "Cambio debido pagado - ", Appended::Ticket, Total::Ingresos, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::PaysChangeOwed, "cambioDebidoPagado", "Cambio debido pagado - ",
                Appended::Ticket, Total::Cobros, Balance::Net},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::Refund, "abonoManual", "Abono Manual - ", Appended::Error,
                Total::Abonos, Balance::Net},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::None, "cobroManual", "Cobro Manual - ", Appended::Error,
                Total::Cobros, Balance::Net},
    ConceptLine{Origin::Machine, "CASHBOXCONTROL", Condition::None, "ajustePorDescuadre", "Ajuste por descuadre",
                Appended::Nothing, Total::Adjustment, Balance::Net},
    ConceptLine{Origin::Machine, "VACIADOCAJONES", Condition::None, "vaciadoCajones", "Vaciado de cajones",
                Appended::Nothing, Total::Pagos, Balance::Net},
    ConceptLine{Origin::Machine, "ARQUEOCAJA", Condition::None, "arqueoCaja", "Arqueo de caja", Appended::Nothing,
                Total::Pagos, Balance::Net},
    ConceptLine{Origin::Machine, "METER_CAMBIO", Condition::None, "cambiAñadido", "Cambio añadido", Appended::Nothing,
                Total::Ingresos, Balance::Net},
    ConceptLine{Origin::Machine, "PAGO_CAMBIO", Condition::None, "cambioCancelado", "Cambio cancelado/no autorizado",
                Appended::Nothing, Total::Pagos, Balance::Net},
    // What change given kept and did not give back is money put into the machine; given in full,
    // it adds nothing.
    ConceptLine{Origin::Machine, "DAR_CAMBIO", Condition::None, "cambio", "Cambio", Appended::Nothing, Total::Ingresos,
                Balance::Net},
    ConceptLine{Origin::Machine, "PAGO", Condition::None, "pago", "Pago - ", Appended::Error, Total::Pagos,
                Balance::Net},
    ConceptLine{Origin::Machine, "VACIADO", Condition::None, "vaciado", "VACIADO ", Appended::Formapago, Total::Pagos,
                Balance::Net},
    ConceptLine{Origin::Machine, modQZ::kCancelledChargeCode, Condition::None, "cambioDebidoDe", "Cambio debido - ",
                Appended::Ticket, Total::Cobros, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::RefundOfNoSale, "abonoAgrupado", "Abono agrupado", Appended::Nothing,
                Total::Abonos, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::None, "cobroAgrupado", "Cobro agrupado", Appended::Nothing,
                Total::Cobros, Balance::Net},
    // The change paid out on a sale counts, as the ledger does, against the sales it was paid on.
    ConceptLine{Origin::Till, "", Condition::ChangePaidOnSale, "cambioDebidoPagado", "Cambio debido pagado - ",
                Appended::Ticket, Total::Cobros, Balance::Net},
    ConceptLine{Origin::Till, "", Condition::PositiveSale, "cobroVenta", "Cobro Venta", Appended::Nothing,
                Total::Cobros, Balance::Net},
    ConceptLine{Origin::Till, "", Condition::None, "abonoVenta", "Abono Venta", Appended::Nothing, Total::Abonos,
                Balance::Net},
};

// Example: cobrado 0, devuelto 200 and importeVenta 1500 meets Refund and PositiveSale. It
// therefore meets ChangePaidOnSale but not RefundOfNoSale.
bool meets(Condition condition, const Movement& movement) {
  switch (condition) {
    case Condition::None:
      return true;
    case Condition::Refund:
      return movement.cobrado == 0 && movement.devuelto > 0;
    case Condition::RefundOfNoSale:
      return meets(Condition::Refund, movement) && !meets(Condition::PositiveSale, movement);
    case Condition::PositiveSale:
      return movement.importeVenta > 0;
    case Condition::ChangeOwed:
      return movement.changeOwed;
    case Condition::ChangePaidOnSale:
      return meets(Condition::Refund, movement) && meets(Condition::PositiveSale, movement);
    case Condition::PaysChangeOwed:
      return movement.paysChangeOwed && meets(Condition::Refund, movement);
  }
  // Reached only for a value outside the enum's named ones.
  return false;
}

bool takes(const ConceptLine& line, const Movement& movement) {
  // Any terminal other than the machine's, an empty one included, counts as the till.
  const Origin origin = movement.terminal == modQZ::kMachineTerminal ? Origin::Machine : Origin::Till;
  // An empty code on the line matches any ID1.
  return line.origin == origin && (line.code.empty() || line.code == movement.id1) && meets(line.condition, movement);
}

}  // namespace

ConceptTable cashBoxConcepts() { return kCashBoxConcepts; }

const ConceptLine& classify(ConceptTable table, const Movement& movement) {
  for (const ConceptLine& line : table) {
    if (takes(line, movement)) return line;
  }
  // Reached only when a table lacks catch-all lines for the row's origin.
  throw std::logic_error("a concept table must end with lines that take every row");
}

std::string conceptText(const ConceptLine& line, const std::string& lookedUp, const Movement& movement) {
  return lookedUp + appendedField(line, movement);
}

std::string appendedField(const ConceptLine& line, const Movement& movement) {
  switch (line.appended) {
    case Appended::Nothing:
      return {};
    case Appended::Error:
      return movement.error;
    case Appended::Formapago:
      return movement.formapago;
    case Appended::Ticket:
      // The order named from ID1 and ID2 together, as saleIdentifier combines them.
      return modQZ::saleIdentifier(movement.id1, movement.id2);
  }
  return {};
}

void addToTotals(PeriodTotals& totals, const ConceptLine& line, const Movement& movement) {
  const std::int64_t net = movement.cobrado - movement.devuelto;
  switch (line.total) {
    case Total::None:
      break;
    case Total::Cobros:
      totals.cobros += net;
      break;
    case Total::Abonos:
      // Abonos and Pagos count only devuelto and ignore cobrado, unlike the net kinds.
      totals.abonos += movement.devuelto;
      break;
    case Total::Pagos:
      totals.pagos += movement.devuelto;
      break;
    case Total::Ingresos:
      totals.ingresos += net;
      break;
    case Total::Adjustment:
      // Adjustment splits the row by sign instead of netting it. Cobrado 300 adds 300 to ingresos,
      // devuelto 120 adds 120 to pagos, and a row with both adds to both.
      if (movement.cobrado > 0) totals.ingresos += movement.cobrado;
      if (movement.devuelto > 0) totals.pagos += movement.devuelto;
      break;
  }
}

std::int64_t balanceAmount(const ConceptLine& line, const Movement& movement) {
  // Every line of the cash-box table uses Balance::Net, so there the result is cobrado minus
  // devuelto: 0 and 200 give -200.
  return line.balance == Balance::PaidOut ? -movement.devuelto : movement.cobrado - movement.devuelto;
}

std::int64_t shownAmount(const ConceptLine& line, const Movement& movement) {
  const bool paysChangeOwed =
      line.condition == Condition::ChangePaidOnSale || line.condition == Condition::PaysChangeOwed;
  // The row of a payout of change owed keeps the sale's importeVenta, so the net is shown instead.
  // Cobrado 0, devuelto 200 and importeVenta 1500 shows -200; any other line shows importeVenta.
  return paysChangeOwed ? movement.cobrado - movement.devuelto : movement.importeVenta;
}
