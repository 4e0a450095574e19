/*
 * Checks how a cash box movement is matched to a concept line, and what that line then yields: the
 * text shown for it, what it adds to the period's totals and the signed amount it adds to the
 * balance. classify picks the line from cashBoxConcepts() using the movement's fields; in the
 * cases below these are id1, the terminal and the change-owed flag. addToTotals and balanceAmount
 * read both the line and the movement, and ConceptTexts renders the text, taking its prefixes from
 * TQLang.ini when that file is present. The table test walks one case per row, and the second test
 * writes a language file.
 */
#include "monitor/cashbox/ConceptRule.h"

#include <gtest/gtest.h>

#include "monitor/cashbox/ConceptTexts.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

using ConceptRuleTest = FoundationTest;

// A movement from the machine itself, with terminal "QZ", a fixed concepto and "MONEDAS" in the
// field that the VACIADO text appends. In these cases machine rows are judged by cobrado and
// devuelto, so importeVenta defaults to 0.
Movement machineSide(std::string id1, std::int64_t cobrado, std::int64_t devuelto, std::int64_t importeVenta = 0) {
  return {"QZ", std::move(id1), "concepto", "MONEDAS", cobrado, devuelto, importeVenta};
}

// A till's sale row. Charges book importeVenta, so a sale of 1250 paid with 2000 and 750 back
// books 1250, while refunds book devuelto.
Movement ofTheTill(std::string terminal, std::int64_t importeVenta, std::int64_t cobrado, std::int64_t devuelto) {
  return {std::move(terminal), "T0001", "", "", cobrado, devuelto, importeVenta};
}

// A send of an order of the program's own (`id1`, "/" `id2`) that carried change its customer
// was owed.
Movement carriersSend(std::string id1, std::string id2, std::int64_t cobrado, std::int64_t devuelto) {
  // importeVenta is set to the net cash, so a payout of 0 in and 3800 out carries -3800.
  Movement movement = machineSide(std::move(id1), cobrado, devuelto, cobrado - devuelto);
  movement.paysChangeOwed = true;
  movement.id2 = std::move(id2);
  return movement;
}

}  // namespace

TEST_F(ConceptRuleTest, EachRowGetsItsLinesTextTotalsAndBalance) {
  struct Case {
    const char* what;
    Movement movement;
    std::string text;
    PeriodTotals totals;  // cobros, abonos, pagos, ingresos
    std::int64_t balance;
  };
  // Worked rows: an adjustment of 500 in and 200 out books 500 as ingresos and 200 as pagos, for a
  // balance of 300. A refund of -1500 that paid out 2000 books abonos 2000. A change-owed payout
  // adds "/" and id2 to its text only when id2 is not empty, and reads "Cambio debido" without
  // "pagado" when nothing was paid. id1 codes are matched with case, so "pago" falls through to
  // the grouped line.
  const Case cases[] = {
      {"manual refund", machineSide("COBRO_MANUAL", 0, 700), "Abono Manual -concepto", {0, 700, 0, 0}, -700},
      {"manual charge", machineSide("COBRO_MANUAL", 2000, 500), "Cobro Manual -concepto", {1500, 0, 0, 0}, 1500},
      {"manual charge of nothing", machineSide("COBRO_MANUAL", 0, 0), "Cobro Manual -concepto", {}, 0},
      {"adjustment both ways", machineSide("CASHBOXCONTROL", 500, 200), "Ajuste por descuadre", {0, 0, 200, 500}, 300},
      {"shortfall", machineSide("CASHBOXCONTROL", 0, 60), "Ajuste por descuadre", {0, 0, 60, 0}, -60},
      {"drawers emptied", machineSide("VACIADOCAJONES", 0, 240), "Vaciado de cajones", {0, 0, 240, 0}, -240},
      {"cash count", machineSide("ARQUEOCAJA", 0, 595), "Arqueo de caja", {0, 0, 595, 0}, -595},
      {"change added", machineSide("METER_CAMBIO", 1000, 0), "Cambio añadido", {0, 0, 0, 1000}, 1000},
      {"added change returned", machineSide("PAGO_CAMBIO", 0, 1000), "Cambio cancelado/no autorizado",
       {0, 0, 1000, 0}, -1000},
      {"change given", machineSide("DAR_CAMBIO", 2000, 2000), "Cambio", {}, 0},
      {"change given that kept the note", machineSide("DAR_CAMBIO", 2000, 0), "Cambio", {0, 0, 0, 2000}, 2000},
      {"a manual charge's change owed paid out", carriersSend("COBRO_MANUAL", "VENTA", 0, 3800),
       "Cambio debido pagado -COBRO_MANUAL/VENTA", {-3800, 0, 0, 0}, -3800},
      {"change given's change owed paid out", carriersSend("DAR_CAMBIO", "", 0, 2000),
       "Cambio debido pagado -DAR_CAMBIO", {0, 0, 0, -2000}, -2000},
      {"a group's change owed paid out by an order of its own", carriersSend("T1 + T2", "", 0, 500),
       "Cambio debido pagado -T1 + T2", {-500, 0, 0, 0}, -500},
      {"a carrier's payout that took money in books as its charge", carriersSend("COBRO_MANUAL", "VENTA", 500, 200),
       "Cobro Manual -concepto", {300, 0, 0, 0}, 300},
      {"payment", machineSide("PAGO", 0, 1250), "Pago -concepto", {0, 0, 1250, 0}, -1250},
      {"drawer emptied", machineSide("VACIADO", 0, 300), "VACIADOMONEDAS", {0, 0, 300, 0}, -300},
      {"what a cancelled sale took, paid back: against the charges",
       carriersSend("COBRO_ANULADO", "T1/A17", 0, 500), "Cambio debido pagado -COBRO_ANULADO/T1/A17", {-500, 0, 0, 0},
       -500},
      {"its payout failed having paid nothing", carriersSend("COBRO_ANULADO", "T1/A17", 0, 0),
       "Cambio debido -COBRO_ANULADO/T1/A17", {}, 0},
      {"grouped refund", machineSide("T1 + T2", 0, 900), "Abono agrupado", {0, 900, 0, 0}, -900},
      {"grouped charge", machineSide("T1 + T2", 3000, 100), "Cobro agrupado", {2900, 0, 0, 0}, 2900},
      {"a code in small letters is another code", machineSide("pago", 0, 50), "Abono agrupado", {0, 50, 0, 0}, -50},
      {"sale", ofTheTill("TPV1", 1250, 2000, 750), "Cobro Venta", {1250, 0, 0, 0}, 1250},
      // The send that pays out the change a sale's customer was owed books the sale's own amount:
      // it read as the sale charged.
      {"a sale's change owed paid out", ofTheTill("TPV1", 4321, 0, 1000), "Cambio debido pagado -T0001",
       {-1000, 0, 0, 0}, -1000},
      {"refund", ofTheTill("TPV1", -1500, 0, 1500), "Abono Venta", {0, 1500, 0, 0}, -1500},
      {"a refund that paid out more than itself is a refund", ofTheTill("TPV1", -1500, 0, 2000), "Abono Venta",
       {0, 2000, 0, 0}, -2000},
      {"a sale of 0 is a refund", ofTheTill("TPV1", 0, 0, 300), "Abono Venta", {0, 300, 0, 0}, -300},
      {"no terminal is the till", ofTheTill("", 500, 500, 0), "Cobro Venta", {500, 0, 0, 0}, 500},
      {"a grouped charge carries the tills' terminals", ofTheTill("TPV1 + TPV2", 3000, 3000, 0), "Cobro Venta",
       {3000, 0, 0, 0}, 3000},
  };
  // Built without a language file, so the built-in texts apply.
  ConceptTexts texts(cashBoxConcepts());
  for (const Case& row : cases) {
    const ConceptLine& line = classify(cashBoxConcepts(), row.movement);
    // Fresh totals for each case, so that each row's contribution is checked on its own.
    PeriodTotals totals;
    addToTotals(totals, line, row.movement);
    EXPECT_EQ(texts.conceptOf(line, row.movement), row.text) << row.what;
    EXPECT_EQ(totals, row.totals) << row.what;
    EXPECT_EQ(balanceAmount(line, row.movement), row.balance) << row.what;
  }
}

TEST_F(ConceptRuleTest, TheLanguageFileGivesTheTexts) {
  // These values replace the built-in prefixes for pago and vaciado. The trailing spaces in
  // "Payment: " and "Emptied " are dropped, as both expected texts show.
  writeFile(folders.programFolder() / "TQLang.ini", "[COMMON]\npago=Payment: \nvaciado=Emptied \n");
  ConceptTexts texts(cashBoxConcepts());
  EXPECT_EQ(texts.conceptOf(classify(cashBoxConcepts(), machineSide("PAGO", 0, 1)), machineSide("PAGO", 0, 1)),
            "Payment:concepto");
  EXPECT_EQ(texts.conceptOf(classify(cashBoxConcepts(), machineSide("VACIADO", 0, 1)), machineSide("VACIADO", 0, 1)),
            "EmptiedMONEDAS");
}
