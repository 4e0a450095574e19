/*
 * Tests how a movement is classified against a concept table and then given its text and balance,
 * and how the register names a movement. Each table case builds a Movement with a helper, passes
 * it to classify with a table, and feeds the resulting ConceptLine to ConceptTexts::conceptOf and
 * balanceAmount. The register cases go to registerConcept instead, with a ConceptTexts over
 * registerConcepts. A language file in the program folder replaces default texts for both the
 * history and the cash-box tables, so it must be written before the ConceptTexts that should read
 * it is built. A last test pins the rule isNumericText applies to ids.
 */
#include "monitor/cashbox/HistoryConcepts.h"

#include <gtest/gtest.h>

#include "monitor/cashbox/ConceptTexts.h"
#include "monitor/cashbox/RegisterConcepts.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

using HistoryConceptsTest = FoundationTest;

// Builds a movement on terminal "QZ" whose third and fourth fields are "concepto" and "MONEDAS".
// The expected texts show both being used: "Pagoconcepto" for a payment and "VaciadoMONEDAS" for a
// drawer emptied. The sale amount defaults to 0.
Movement machineSide(std::string id1, std::int64_t cobrado, std::int64_t devuelto, std::int64_t importeVenta = 0) {
  return {"QZ", std::move(id1), "concepto", "MONEDAS", cobrado, devuelto, importeVenta};
}

// The parameters come as sale amount, taken, paid out, but the aggregate stores taken, paid out,
// then sale amount. Moving a parameter here changes every till case.
Movement ofTheTill(std::string id1, std::int64_t importeVenta, std::int64_t cobrado, std::int64_t devuelto,
                   std::string terminal = "TPV1") {
  return {std::move(terminal), std::move(id1), "", "", cobrado, devuelto, importeVenta};
}

// The payout of an order of the program's own (`id1`, "/" `id2`) that carried change its customer
// was owed.
Movement carriersPayout(std::string id1, std::string id2, std::int64_t devuelto) {
  // The change goes out as a pure payout: nothing taken, devuelto paid, and the sale amount set to
  // minus devuelto. For ("COBRO_MANUAL", "VENTA", 3800) that gives 0, 3800 and -3800, which reads
  // "Cambio debido pagado -COBRO_MANUAL/VENTA" with balance -3800.
  Movement movement = machineSide(std::move(id1), 0, devuelto, -devuelto);
  // Without this flag the same COBRO_MANUAL movement, with nothing taken and money paid out, reads
  // "Abono Manual -concepto", as the manual refund case shows.
  movement.paysChangeOwed = true;
  // Set after the builder because machineSide has no id2. The concept text joins it to id1 with
  // "/".
  movement.id2 = std::move(id2);
  return movement;
}

}  // namespace

// For most lines the balance is taken minus paid out: 2000 - 500 = 1500 for a manual charge, and
// 100 - 700 = -600. PAGO and VACIADO count only what was paid out, so 50 taken and 1250 paid out
// gives -1250, not -1200. Manual, grouped and till movements read as a refund only when nothing
// was taken and something was paid out; a charge of nothing still reads "Cobro".
TEST_F(HistoryConceptsTest, EveryLineHasItsTextAndBalance) {
  struct Case {
    const char* what;
    Movement movement;
    std::string text;
    std::int64_t balance;
  };
  // For a till line the choice follows the money, not the sale's sign. A sale of -500 that took
  // 200 is a "Cobro venta". A sale of 0 that paid 300 is an "Abono venta". A positive sale that
  // took nothing and paid 2500 is change owed paid out. An empty terminal still counts as the
  // till.
  const Case cases[] = {
      {"manual charge that paid out more", machineSide("COBRO_MANUAL", 100, 700), "Cobro Manual -concepto", -600},
      {"manual refund", machineSide("COBRO_MANUAL", 0, 700), "Abono Manual -concepto", -700},
      {"manual charge of nothing", machineSide("COBRO_MANUAL", 0, 0), "Cobro Manual -concepto", 0},
      {"manual charge", machineSide("COBRO_MANUAL", 2000, 500), "Cobro Manual -concepto", 1500},
      {"adjustment", machineSide("CASHBOXCONTROL", 500, 200), "Ajuste por descuadreo", 300},
      {"change added", machineSide("METER_CAMBIO", 1000, 0), "Cambio añadido", 1000},
      {"change given", machineSide("DAR_CAMBIO", 2000, 2000), "Cambio", 0},
      {"change given that kept the note", machineSide("DAR_CAMBIO", 2000, 0), "Cambio", 2000},
      {"change owed paid out", carriersPayout("COBRO_MANUAL", "VENTA", 3800), "Cambio debido pagado -COBRO_MANUAL/VENTA",
       -3800},
      {"payment leaves what came in out", machineSide("PAGO", 50, 1250), "Pagoconcepto", -1250},
      {"drawer emptied", machineSide("VACIADO", 10, 300), "VaciadoMONEDAS", -300},
      {"drawers emptied", machineSide("VACIADOCAJONES", 0, 240), "Vaciado de cajones", -240},
      {"cash count", machineSide("ARQUEOCAJA", 0, 595), "Arqueo de caja", -595},
      {"added change returned", machineSide("PAGO_CAMBIO", 0, 1000), "Cambio cancelado/no autorizado", -1000},
      {"what a cancelled sale took, paid back", carriersPayout("COBRO_ANULADO", "T1/A17", 500),
       "Cambio debido pagado -COBRO_ANULADO/T1/A17", -500},
      {"grouped refund", machineSide("T1 + T2", 0, 900), "Abono agrupado", -900},
      {"grouped charge", machineSide("T1 + T2", 3000, 100), "Cobro agrupado", 2900},
      {"sale", ofTheTill("T0001", 2000, 2000, 500), "Cobro venta", 1500},
      {"refund", ofTheTill("T0001", -1500, 0, 1500), "Abono venta", -1500},
      // The cash box decides by the sale's sign; the history by what was paid out, but what a
      // sale pays out is the change it gives back, whenever it goes out.
      {"a negative sale that took money in", ofTheTill("T0001", -500, 200, 0), "Cobro venta", 200},
      {"a sale of 0 that paid out", ofTheTill("T0001", 0, 0, 300), "Abono venta", -300},
      {"a sale's change paid out after its charge", ofTheTill("T0001", 3000, 0, 2500), "Cambio debido pagado -T0001",
       -2500},
      {"no terminal is the till", ofTheTill("T0001", 500, 500, 0, ""), "Cobro venta", 500},
  };
  // Built once over the history table. The same table is handed to classify, which returns a
  // reference to a line inside it.
  ConceptTexts texts(historyConcepts());
  for (const Case& row : cases) {
    const ConceptLine& line = classify(historyConcepts(), row.movement);
    EXPECT_EQ(texts.conceptOf(line, row.movement), row.text) << row.what;
    EXPECT_EQ(balanceAmount(line, row.movement), row.balance) << row.what;
  }
}

// Both tables read the same [COMMON] keys. With "pago=Payment: " the payment reads
// "Payment:concepto", so the value's trailing space does not reach the text, just as the default
// gives "Pagoconcepto".
TEST_F(HistoryConceptsTest, TheHistoryAndTheCashBoxShareTheLanguageFile) {
  // Written before the loop, so every ConceptTexts built inside it comes after the file exists.
  writeFile(folders.programFolder() / "TQLang.ini", "[COMMON]\npago=Payment: \ncobroVenta=Sale\n");
  for (ConceptTable table : {historyConcepts(), cashBoxConcepts()}) {
    ConceptTexts texts(table);
    const Movement payment = machineSide("PAGO", 0, 1);
    EXPECT_EQ(texts.conceptOf(classify(table, payment), payment), "Payment:concepto");
    const Movement sale = ofTheTill("T0001", 500, 500, 0);
    EXPECT_EQ(texts.conceptOf(classify(table, sale), sale), "Sale");
  }
}

// An operation's concept reads apart from the text that follows it, as the cash box's does (they
// ran together: "Cobro ManualSaldo antes…").
TEST_F(HistoryConceptsTest, RegistersShowTheSaleOfTheTillAndTheConceptOfOperations) {
  // In register texts a machine operation is separated from what follows by " - ". A till sale
  // shows its id1, or id1/id2, even when the id looks like a code. The exception is a positive
  // sale that took nothing and paid out, which becomes "Cambio debido pagado - 1234/7"; a refund
  // that paid out more keeps "1234/7". An unknown machine code such as ENVIO reads "Cobro
  // agrupado", and a numeric id1 is shown as it stands. COBRO_ANULADO reads "Cambio debido pagado"
  // when flagged as paid, and "Cambio debido" when it paid nothing.
  struct Case {
    const char* what;
    Movement movement;
    std::string id2;
    std::string text;
  };
  const Case cases[] = {
      {"sale with a second id", ofTheTill("1234", 1250, 1250, 0), "7", "1234/7"},
      {"sale", ofTheTill("1234", 1250, 1250, 0), "", "1234"},
      {"a till's id that is no number", ofTheTill("T0001", 1250, 1250, 0), "", "T0001"},
      {"a till's id that reads like a code", ofTheTill("PAGO", 1250, 1250, 0), "", "PAGO"},
      {"a sale's change owed paid out", ofTheTill("1234", 4321, 0, 1000), "7", "Cambio debido pagado - 1234/7"},
      {"a refund that paid out more than itself", ofTheTill("1234", -1500, 0, 2000), "7", "1234/7"},
      {"grouped charge", ofTheTill("T1 + T2/A", 3000, 3000, 0, "TPV1, TPV2"), "", "Cobro agrupado"},
      {"grouped refund", ofTheTill("T1 + T2", -300, 0, 300, "TPV1"), "", "Abono agrupado"},
      {"manual refund", machineSide("COBRO_MANUAL", 0, 700), "", "Abono Manual - concepto"},
      {"manual charge of nothing", machineSide("COBRO_MANUAL", 0, 0), "", "Cobro Manual - concepto"},
      {"manual charge a death cut off",
       {"QZ", "COBRO_MANUAL", "Saldo antes 754.00, después 734.00", "", 0, 0, -5000},
       "",
       "Cobro Manual - Saldo antes 754.00, después 734.00"},
      {"adjustment", machineSide("CASHBOXCONTROL", 1, 0), "", "Ajuste por descuadre"},
      {"drawers emptied", machineSide("VACIADOCAJONES", 0, 1), "", "Vaciado de cajones"},
      {"cash count", machineSide("ARQUEOCAJA", 0, 1), "", "Arqueo de caja"},
      {"change added", machineSide("METER_CAMBIO", 1, 0), "", "Cambio añadido"},
      {"added change returned", machineSide("PAGO_CAMBIO", 0, 1), "", "Cambio cancelado/no autorizado"},
      {"change given", machineSide("DAR_CAMBIO", 1, 1), "", "Cambio"},
      {"change owed paid out", carriersPayout("COBRO_MANUAL", "VENTA", 3800), "VENTA",
       "Cambio debido pagado - COBRO_MANUAL/VENTA"},
      {"change given's change owed paid out", carriersPayout("DAR_CAMBIO", "", 2000), "",
       "Cambio debido pagado - DAR_CAMBIO"},
      {"payment", machineSide("PAGO", 0, 1), "", "Pago - concepto"},
      {"drawer emptied", machineSide("VACIADO", 0, 1), "", "VACIADO - MONEDAS"},
      {"what a cancelled sale took, paid back", carriersPayout("COBRO_ANULADO", "", 500), "T1/A17",
       "Cambio debido pagado - COBRO_ANULADO/T1/A17"},
      {"its payout failed with nothing paid", machineSide("COBRO_ANULADO", 0, 0, -500), "T1/A17",
       "Cambio debido - COBRO_ANULADO/T1/A17"},
      {"another code", machineSide("ENVIO", 0, 0), "", "Cobro agrupado"},
      {"a number on the machine's side", machineSide("-12,5", 0, 0), "", "-12,5"},
  };
  ConceptTexts texts(registerConcepts());
  for (const Case& row : cases) {
    // The case's id2 replaces whatever the builder set, including the "VENTA" of a carriersPayout,
    // so each row states the id2 the register should see.
    Movement movement = row.movement;
    movement.id2 = row.id2;
    EXPECT_EQ(registerConcept(movement, texts), row.text) << row.what;
  }
}

// A numeric text is an optional sign and then digits, with at most one '.' or ',' that has digits
// on both sides. The empty text, a lone sign, ".5", "5.", spaces, letters and exponents all fail,
// so "T0001" is not a number and "-12,5" is.
TEST(RegisterConcepts, NumericMeansASignAndDigitsWithOneSeparatorInside) {
  for (const char* text : {"1234", "+7", "-12", "12.50", "12,5", "0"}) EXPECT_TRUE(isNumericText(text)) << text;
  for (const char* text : {"", "-", "1.2.3", "1,2.3", ".5", "5.", "12a", " 12", "1 2", "T0001", "1e5"}) {
    EXPECT_FALSE(isNumericText(text)) << text;
  }
}
