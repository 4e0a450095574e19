/*
 * Tests for filling the cash box registers (charges, incidents and accesses) from the Procesados,
 * Accesos, Cola and MachineJournal tables. The fixture stores rows across a closing, sets which
 * calls wait for a user's word, and calls loadRegister. It then compares the listed keys with a
 * plain SQL query, listedBefore, that restates which rows each register takes. Other tests check
 * cell texts, headings and flags per kind, and that column widths measured on the lists' chosen
 * rows equal widths measured on every row. The last two check the query plan and the step count,
 * so years of closed trade cost the fill nothing.
 */
#include "monitor/cashbox/RegisterList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/cashbox/GeneralDate.h"
#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/Recording.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"
#include "tests/monitor/foundation/QueryPlans.h"
#include "tests/monitor/foundation/TestLocale.h"

// The test locales' LOCPATH (TestLocale.h).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// The list's texts, every row of them measured.
class EveryRow : public GridSource {
 public:
  // Forwards only the counts and texts. Anything else GridSource offers comes from its own base
  // versions, so widestCells on this wrapper measures every row, not the rows the wrapped list
  // picks.
  explicit EveryRow(const GridSource& list) : list_(list) {}
  int rowCount() const override { return list_.rowCount(); }
  int columnCount() const override { return list_.columnCount(); }
  std::string cellText(int row, int column) const override { return list_.cellText(row, column); }

 private:
  const GridSource& list_;
};

// A font whose digits are 5 wide but the 8, and every other character 4.
std::vector<int> widestCells(const GridSource& list) {
  // Widths per character: '8' counts 9, other digits 5, anything else 4. For example, "1.250,00"
  // measures 5+4+5+5+5+4+5+5 = 38. The same shapes object serves every column index.
  monitor::TextShapeWidths shapes(
      [](const std::string& text) {
        int width = 0;
        for (char c : text) width += c == '8' ? 9 : c >= '0' && c <= '9' ? 5 : 4;
        return width;
      },
      '8');
  return monitor::widestCells(list, [&](int) -> monitor::TextShapeWidths& { return shapes; });
}

class RegisterListTest : public CashBoxTest {
 protected:
  // Keys of the loaded records in the order the register lists them, with the heading row
  // excluded.
  std::vector<std::int64_t> listedIds(RegisterKind kind) {
    std::vector<std::int64_t> ids;
    for (const RegisterRecord& record : loadRegister(modQZ::ConexionBD(), kind).records) ids.push_back(record.id);
    return ids;
  }

  // All three values go in as bound parameters. idAcceso is left for the table to assign.
  void storeAccess(const std::string& fecha, const std::string& usuario, const std::string& lugar) {
    Statement insert = modQZ::ConexionBD().prepare("INSERT INTO Accesos (fecha, usuario, lugar) VALUES (?1, ?2, ?3)");
    insert.bind(1, fecha).bind(2, usuario).bind(3, lugar).run();
  }

  // The rows of a closing an earlier version made and of the open period: charges and
  // incidents of both, an incident a closing left on the list, one archived, and rows an
  // earlier version left without a state or a list.
  struct Trade {
    // Each field holds the idQZ that store returned for that row, or lastInsertId for withoutList.
    std::int64_t closedCharge = 0;
    std::int64_t closedIncident = 0;
    std::int64_t archivedIncident = 0;
    std::int64_t keptIncident = 0;
    std::int64_t openCharge = 0;
    std::int64_t openIncident = 0;
    std::int64_t withoutList = 0;
    std::int64_t owingChange = 0;  // under the closing, telling of change a queued order owes
  };

  // Closing 3 takes a charge, an ERROR incident, a discarded CANCEL incident and an OK row. The
  // kept incident has periodo 3 but is not put in the closing. The open period gets a charge, a
  // CANCEL incident, a lowercase "ok" row and a later charge.
  Trade storeTradeAcrossAClosing() {
    Trade trade;
    trade.closedCharge = store(StoredRow::till("TPV1", 1200, 1500, 300).inClosing(3));
    trade.closedIncident = store(StoredRow::machine("PAGO", -5000, 0, 0).withEstado("ERROR").inClosing(3));
    trade.archivedIncident = store(StoredRow::till("TPV1", 700, 0, 0).withEstado("CANCEL").inClosing(3).discarded());
    StoredRow kept = StoredRow::till("TPV2", 900, 0, 0).withEstado("ERROR");
    kept.periodo = 3;
    trade.keptIncident = store(kept);
    store(StoredRow::till("TPV1", 100, 100, 0).inClosing(3));
    trade.openCharge = store(StoredRow::till("TPV1", 2000, 2000, 0));
    trade.openIncident = store(StoredRow::till("TPV2", 400, 0, 0).withEstado("CANCEL"));
    store(StoredRow::till("TPV1", 300, 0, 300).withEstado("ok"));
    // Two rows no register should take on their own: one with a NULL estado in the open period,
    // and one ERROR row whose idCierre is NULL.
    modQZ::ConexionBD().execute(
        "INSERT INTO Procesados (importeVenta, cobrado, devuelto, estado, idCierre) VALUES (100, 100, 0, NULL, 0);"
        "INSERT INTO Procesados (importeVenta, cobrado, devuelto, estado, idCierre) VALUES (100, 0, 0, 'ERROR', NULL);");
    trade.withoutList = modQZ::ConexionBD().lastInsertId();
    store(StoredRow::till("TPV1", 500, 500, 0));
    // The owing row sits under closing 3 and points through cambioDebido to Cola order 40. That
    // order starts with 500 of credit, so the change is still owed until oweChange(false) clears
    // it.
    trade.owingChange = store(StoredRow::machine("COBRO_MANUAL", 0, 0, 0).withEstado("ERROR").inClosing(3));
    modQZ::ConexionBD().execute("INSERT INTO Cola (idQZ, fecha, importe, id1, creditoError) VALUES (40, "
                                "'2025-01-31 10:00:00', 0, 'COBRO_MANUAL', 500)");
    Statement owing = modQZ::ConexionBD().prepare("UPDATE Procesados SET cambioDebido = 40 WHERE idQZ = ?1");
    owing.bind(1, trade.owingChange).run();
    return trade;
  }

  // The queued order owes the change still, or has paid it out.
  void oweChange(bool owed) {
    // Order 40 is the one storeTradeAcrossAClosing queued. 500 matches the credit it started with.
    Statement credit = modQZ::ConexionBD().prepare("UPDATE Cola SET creditoError = ?1 WHERE idQZ = 40");
    credit.bind(1, owed ? 500 : 0).run();
  }

  // Years of trade under closings before the one above: charges, incidents, and the calls the
  // journal settled for them.
  void storeClosedYears() {
    // Inserts 600 rows with idCierre and periodo alternating 1 and 2, and every fifth row an
    // ERROR, which gives 120. It also inserts 600 resolved ENVIARQZ journal calls, every 50th
    // marked 'confirmed', which gives 12.
    modQZ::ConexionBD().execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO Procesados (fechaQZ, importeVenta, cobrado, devuelto, estado, id1, terminal, idCierre, periodo) "
        "SELECT '2024-12-01 10:00:00', 100 + i, 100 + i, 0, CASE WHEN i % 5 = 0 THEN 'ERROR' ELSE 'OK' END, "
        "'T' || i, 'TPV1', 1 + i % 2, 1 + i % 2 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO MachineJournal (operation, queueId, amount, state, ok, booked, recovery) "
        "SELECT 'ENVIARQZ', 1000 + i, 100 + i, 'resolved', 1, i, CASE WHEN i % 50 = 0 THEN 'confirmed' END FROM n;");
  }

  // The virtual machine's steps of one filling of the register.
  std::int64_t workOfFilling(RegisterKind kind) {
    // The plans object is built before the load so that only the load's statements are counted.
    const QueryPlans plans(modQZ::ConexionBD());
    loadRegister(modQZ::ConexionBD(), kind);
    return plans.steps();
  }

  // Calls a death cut off whose move no reading could tell, the keys they booked waiting for
  // a user's word: the only ones.
  void awaitWordOn(const std::vector<std::int64_t>& keys) {
    // Clearing the journal first makes these keys the only ones awaiting a word. Otherwise keys
    // from an earlier case would remain. Each key is bound as text in booked.
    modQZ::ConexionBD().execute("DELETE FROM MachineJournal");
    for (const std::int64_t key : keys) {
      Statement call = modQZ::ConexionBD().prepare(
          "INSERT INTO MachineJournal (operation, amount, state, recovery, booked) VALUES ('PAGO', -5000, 'resolved', "
          "'unexplained', ?1)");
      call.bind(1, std::to_string(key)).run();
    }
  }

  // What the register listed when one condition took the open period's rows or those awaiting
  // a word.
  std::vector<std::int64_t> listedBefore(RegisterKind kind, const std::vector<std::int64_t>& awaitingWord) {
    // Open period rows are those with idCierre = 0. A key awaiting a word brings in a row from any
    // closing, or one with a NULL idCierre. BINARY collation keeps "ok" apart from 'OK', so "ok"
    // counts as an incident. A NULL estado passes neither '=' nor '<>'. The keys bind only for
    // incidents, so a word awaited on a closed charge never brings it into the charges.
    Statement rows = modQZ::ConexionBD().prepare(
        std::string("SELECT idQZ FROM Procesados WHERE (idCierre = 0 OR idQZ IN (SELECT value FROM json_each(?1))) "
                    "AND estado ") +
        (kind == RegisterKind::Incidencias ? "<>" : "=") + " 'OK' COLLATE BINARY ORDER BY idQZ");
    rows.bindKeys(1, kind == RegisterKind::Incidencias ? awaitingWord : std::vector<std::int64_t>{});
    std::vector<std::int64_t> ids;
    while (rows.step()) ids.push_back(rows.integer(0));
    return ids;
  }
};

}  // namespace

TEST_F(RegisterListTest, TheOpenPeriodsOperationsGoToTheChargesOrTheIncidents) {
  const std::int64_t sale = store(StoredRow::till("TPV1", 2000, 2000, 750));
  const std::int64_t refund = store(StoredRow::till("TPV1", -500, 0, 500));
  const std::int64_t negativePaidOut = store(StoredRow::till("TPV1", -300, 0, -300));
  const std::int64_t failed = store(StoredRow::till("TPV1", 900, 0, 0).withEstado("ERROR"));
  const std::int64_t smallLetters = store(StoredRow::till("TPV1", 100, 100, 0).withEstado("ok"));
  const std::int64_t resent = store(StoredRow::till("TPV1", 400, 0, 0).withEstado("REENVIADO"));
  store(StoredRow::till("TPV1", 100, 100, 0).inClosing(3));
  store(StoredRow::till("TPV1", 100, 0, 0).withEstado("ERROR").inClosing(3));
  store(StoredRow::till("TPV1", 100, 0, 0).withEstado("CANCEL").discarded());
  modQZ::ConexionBD().execute(
      "INSERT INTO Procesados (importeVenta, cobrado, devuelto, estado, idCierre) VALUES (100, 100, 0, NULL, 0);"
      "INSERT INTO Procesados (importeVenta, cobrado, devuelto, estado, idCierre) VALUES (100, 100, 0, 'OK', NULL);");

  // The closed rows, the discarded row, the NULL estado row and the row with a NULL idCierre
  // appear in neither list.
  EXPECT_EQ(listedIds(RegisterKind::Cobros), (std::vector<std::int64_t>{sale, refund, negativePaidOut}));
  EXPECT_EQ(listedIds(RegisterKind::Incidencias), (std::vector<std::int64_t>{failed, smallLetters, resent}));

  const RegisterList charges = loadRegister(modQZ::ConexionBD(), RegisterKind::Cobros);
  // The sale took 2000 and gave 750 back, yet the total stays 2000. The payments total of 800
  // matches the refund's and the negative row's amounts of -500 and -300, not the sale's 750 of
  // change.
  EXPECT_EQ(charges.totalCobros, 2000);  // what came in, not the net
  EXPECT_EQ(charges.totalPagos, 500 + 300);
  // Row 0 is the heading, so rows 1 and 2 are the first two incidents: failed shows "ERROR" and
  // smallLetters keeps its lowercase "ok".
  const RegisterList incidents = loadRegister(modQZ::ConexionBD(), registerKind(1));
  EXPECT_EQ(incidents.cellText(1, 11), "ERROR");
  EXPECT_EQ(incidents.cellText(2, 11), "ok");
  EXPECT_EQ(charges.cellText(1, 11), "");
}

TEST_F(RegisterListTest, ARowShowsItsRecord) {
  StoredRow row = StoredRow::till("TPV2", 1250, 2000, 750).at("2025-01-31 09:08:07").by("Ana").withError("nada");
  row.id1 = "1234";
  row.formapago = "TARJETA";
  const std::int64_t id = store(row.withId2("7"));
  // Every row's usuario becomes 'Nulo', yet column 6 below still expects "Ana".
  modQZ::ConexionBD().execute("UPDATE Procesados SET usuario = 'Nulo'");
  const RegisterList charges = loadRegister(modQZ::ConexionBD(), RegisterKind::Cobros);
  // One heading row plus the stored row.
  ASSERT_EQ(charges.rowCount(), 2);
  // Column 2 writes the date as dd/mm/yy, column 3 joins id1 and id2 with a slash, and columns 8
  // to 10 are the sale, paid and returned amounts through FormatoImporte.
  const std::vector<std::string> expected{"",     std::to_string(id), "31/01/25 09:08:07", "1234/7", "",
                                          "TPV2", "Ana",              "TARJETA",           GlobalVars::FormatoImporte(1250),
                                          GlobalVars::FormatoImporte(2000), GlobalVars::FormatoImporte(750), "",
                                          "nada", ""};
  for (int column = 0; column < charges.columnCount(); ++column) {
    EXPECT_EQ(charges.cellText(1, column), expected[static_cast<std::size_t>(column)]) << "column " << column;
  }
  EXPECT_EQ(charges.record(1).id, id);
}

// Column 3 names the sale or the operation; what went wrong is the error column's. The incidents
// the program writes of its own, beyond an operation's failure, name their operation alone.
TEST_F(RegisterListTest, AnIncidentNamesItsSaleOrItsOperationAndTellsWhatHappenedInItsErrorColumn) {
  StoredRow failed = StoredRow::till("TPV1", 900, 0, 0).withEstado("ERROR").withError("7 - Atasco");
  failed.id1 = "1234";
  store(failed);
  {
    // Both program-written incidents go into one recording, which is committed before the register
    // loads, so they follow the failed sale in key order.
    Recording recording("", false);
    recording.add("MOVIMIENTO_A_MANO", handMoveIncident({-500, "Cambio"}, std::nullopt));
    const std::int32_t order = modTessivane::queueChangeOwed("COBRO_MANUAL", "VENTA", 3800);
    recording.add("CAMBIO_DEBIDO", modTessivane::changeOwedIncident("COBRO_MANUAL", order, 3800));
    recording.commit("");
  }
  const std::string owed =
      "Cambio debido al cliente: " + GlobalVars::FormatoImporte(3800) + ", se paga con Enviar en COBRO_MANUAL/VENTA";
  struct Shown {
    std::string idVenta;
    std::string error;
  };
  const Shown expected[] = {
      {"1234", "7 - Atasco"},
      {"Movido a mano", "Cambio: " + GlobalVars::FormatoImporte(-500) + " movido a mano"},
      {"Cobro Manual", owed},
  };
  const RegisterList incidents = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias);
  // One heading row plus one row for each expected entry. expected[row - 1] pairs each listed row
  // with the incident stored in that position.
  ASSERT_EQ(incidents.rowCount(), 1 + static_cast<int>(std::size(expected)));
  for (int row = 1; row < incidents.rowCount(); ++row) {
    const Shown& shown = expected[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(incidents.cellText(row, 3), shown.idVenta) << "row " << row;
    EXPECT_EQ(incidents.cellText(row, 12), shown.error) << "row " << row;
  }
}

// The lists measure each column on the rows that hold its widest text (its extreme amounts, a
// date of each shape, each column's on rows of their own): the widths come out as every row's,
// in a form that writes every date in one shape and in one that writes AM and PM, with and
// without a date stored by an earlier version that is no date.
TEST_F(RegisterListTest, TheListsColumnsAreAsWideAsWhenEveryRowIsMeasured) {
  // These rows give each amount column its extremes, dates at midnight and with a time, a morning
  // and an evening hour for the AM/PM form, and a date text that parses as no date.
  store(StoredRow::till("TPV1", 1250, 2000, 750).at("2025-01-31 00:00:00"));
  store(StoredRow::till("TPV1", -99, 0, 99).withEstado("ERROR").at("2025-02-03 09:05:07"));
  store(StoredRow::till("TPV1", 999999, 0, 0).withEstado("ERROR").at("2025-10-28 21:15:00"));
  store(StoredRow::machine("METER_CAMBIO", 5, 5000000, 0).at("2025-12-01 00:00:00"));
  store(StoredRow::machine("PAGO", -30, 0, 9000000));
  store(StoredRow::till("TPV1", -1000, 0, 1000).at("2025-12-01 00:00:00"));
  const std::int64_t noDate = store(
      StoredRow::machine("CASHBOXCONTROL", 0, 0, -70).at("fecha escrita por una versión anterior del programa"));
  struct Form {
    const char* locale;
    bool oneShape;
  };
  // The first pass keeps the row whose date is not a date, and the second deletes it, so widths
  // are compared both with and without it.
  for (const bool withNoDate : {true, false}) {
    if (!withNoDate) modQZ::ConexionBD().execute("DELETE FROM Procesados WHERE idQZ = " + std::to_string(noDate));
    for (const Form form : {Form{"es_ES.UTF-8", true}, Form{"en_US.UTF-8", false}}) {
      const TestLocale user(form.locale);
      // es_ES writes every date in one shape and en_US does not, and that difference is what each
      // pass depends on.
      EXPECT_EQ(monitor::GeneralDateFormat().writesOneShape(), form.oneShape) << form.locale;
      const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD());
      // The stored amounts must leave the period's final balance below zero, so the movements grid
      // also measures a negative balance.
      ASSERT_LT(period.saldoFinal, 0);
      const MovementGrid movements(cashBoxColumns(), period);
      EXPECT_EQ(widestCells(movements), widestCells(EveryRow(movements))) << form.locale << withNoDate;
      for (const RegisterKind kind : {RegisterKind::Cobros, RegisterKind::Incidencias}) {
        const RegisterList list = loadRegister(modQZ::ConexionBD(), kind);
        EXPECT_EQ(widestCells(list), widestCells(EveryRow(list))) << form.locale << static_cast<int>(kind);
      }
    }
  }
}

TEST_F(RegisterListTest, HeadingsTitlesAndFooterFollowTheKind) {
  const RegisterList charges(RegisterKind::Cobros);
  const RegisterList incidents(RegisterKind::Incidencias);
  const RegisterList accesses(RegisterKind::Accesos);
  EXPECT_EQ(charges.title(), "Registro de Cobros");
  EXPECT_EQ(incidents.title(), "Registro de Incidencias");
  EXPECT_EQ(accesses.title(), "Registro de Accesos");
  // A kind outside the three known ones gets the charges' title.
  EXPECT_EQ(RegisterList(registerKind(7)).title(), "Registro de Cobros");
  EXPECT_EQ(charges.cellText(0, 1), "IdQZ");
  EXPECT_EQ(charges.cellText(0, 11), "");
  EXPECT_EQ(charges.cellText(0, 12), "Concepto");
  EXPECT_EQ(incidents.cellText(0, 11), "Estado");
  EXPECT_EQ(incidents.cellText(0, 12), "Error");
  EXPECT_EQ(incidents.cellText(0, 13), "Reenviar");
  EXPECT_EQ(accesses.columnCount(), 5);
  EXPECT_EQ(accesses.cellText(0, 4), "Lugar");
  EXPECT_TRUE(charges.showsTotals());
  EXPECT_FALSE(incidents.showsTotals());
  EXPECT_FALSE(accesses.showsTotals());
  EXPECT_FALSE(charges.showsClearButton());
  EXPECT_TRUE(incidents.showsClearButton());
  EXPECT_TRUE(accesses.showsClearButton());
  EXPECT_EQ(charges.printExclusions(), "");
  // For incidents, columns 13 and 0 are left out of printing. Charges leave nothing out.
  EXPECT_EQ(incidents.printExclusions(), "13,0");
  EXPECT_EQ(charges.alignment(8), CellAlignment::Right);
  EXPECT_EQ(charges.alignment(12), CellAlignment::Left);
  EXPECT_EQ(charges.alignment(3), CellAlignment::Centre);
}

TEST_F(RegisterListTest, AccessesComeInKeyOrderWithTheirPlacesTranslated) {
  // Only authCobro has a translation. authLimpiarHistorial has none, so it is shown as stored.
  writeFile(folders.programFolder() / "TQLang.ini", "[COMMON]\nauthCobro=Cobro en caja\n");
  storeAccess("2025-01-30 08:00:00", "ana", "authCobro");
  storeAccess("31/01/25", "luis", "authLimpiarHistorial");
  // Giving ana key 10 puts her after luis even though she was stored first, which shows the order
  // is by key and not by insertion.
  modQZ::ConexionBD().execute("UPDATE Accesos SET idAcceso = 10 WHERE usuario = 'ana'");
  const RegisterList accesses = loadRegister(modQZ::ConexionBD(), RegisterKind::Accesos);
  ASSERT_EQ(accesses.rowCount(), 3);
  EXPECT_EQ(accesses.cellText(1, 3), "luis");
  // A date stored without a time is shown with 00:00:00.
  EXPECT_EQ(accesses.cellText(1, 2), "31/01/25 00:00:00");
  EXPECT_EQ(accesses.cellText(1, 4), "authLimpiarHistorial");
  // Row 2 is ana, listed after luis because of the key changed above.
  EXPECT_EQ(accesses.cellText(2, 1), "10");
  EXPECT_EQ(accesses.cellText(2, 4), "Cobro en caja");
}

TEST_F(RegisterListTest, TheRegistersListWhatTheyListedBeforeWithAndWithoutWordsAwaited) {
  const Trade trade = storeTradeAcrossAClosing();
  const struct {
    const char* what;
    std::vector<std::int64_t> awaitingWord;
    bool changeOwed;
  } cases[] = {
      {"nothing listed by its key", {}, false},
      {"change owed under the closing", {}, true},
      {"a word awaited in the open period", {trade.openIncident}, false},
      {"words awaited under the closing, on an archived incident and on one without a list",
       {trade.closedIncident, trade.archivedIncident, trade.withoutList}, true},
      {"words awaited on the open period's and the closing's rows, a charge among them, and on one kept on the list",
       {trade.openIncident, trade.closedCharge, trade.openCharge, trade.keptIncident, trade.closedIncident}, false},
  };
  // Each case replaces the journal and the owed credit, so nothing carries over from the previous
  // case.
  for (const auto& [what, awaitingWord, changeOwed] : cases) {
    SCOPED_TRACE(what);
    awaitWordOn(awaitingWord);
    oweChange(changeOwed);
    std::vector<std::int64_t> keys = awaitingWord;
    // A change still owed brings the owing row in as if it were awaiting a word. When the credit
    // is cleared it stays under its closing.
    if (changeOwed) keys.push_back(trade.owingChange);
    for (const RegisterKind kind : {RegisterKind::Cobros, RegisterKind::Incidencias}) {
      EXPECT_EQ(listedIds(kind), listedBefore(kind, keys)) << "register " << static_cast<int>(kind);
    }
    const std::vector<std::int64_t> incidents = listedIds(RegisterKind::Incidencias);
    for (const std::int64_t key : keys) {
      // Charges among the keys are left out here because the oracle keeps incidents to rows whose
      // estado is not 'OK'. Every other awaited key must show among the incidents, whether
      // archived, closed, kept or listless.
      if (key != trade.closedCharge && key != trade.openCharge) {
        EXPECT_NE(std::find(incidents.begin(), incidents.end(), key), incidents.end()) << key;
      }
    }
  }
}

TEST_F(RegisterListTest, TheRegistersReadTheOpenPeriodByItsIndexInTheirOrder) {
  const Trade trade = storeTradeAcrossAClosing();
  for (const std::vector<std::int64_t>& awaitingWord :
       {std::vector<std::int64_t>{}, std::vector<std::int64_t>{trade.closedIncident, trade.openIncident}}) {
    awaitWordOn(awaitingWord);
    for (const RegisterKind kind : {RegisterKind::Cobros, RegisterKind::Incidencias}) {
      SCOPED_TRACE("register " + std::to_string(static_cast<int>(kind)) + ", " +
                   std::to_string(awaitingWord.size()) + " awaiting a word");
      const QueryPlans plans(modQZ::ConexionBD());
      loadRegister(modQZ::ConexionBD(), kind);
      // Exactly one statement must begin with this column list: the one that reads the rows.
      const std::vector<std::string> rows = plans.plansOf("SELECT idQZ, fechaQZ, usuario, terminal");
      ASSERT_EQ(rows.size(), 1u);
      // The plan must find the open period through the idCierre index. It must not sort in a
      // temporary B-tree or split the OR across indexes, either of which would show that the open
      // period is no longer read by its index.
      EXPECT_NE(rows[0].find("SEARCH Procesados USING INDEX Procesados_idCierre (idCierre=?)"), std::string::npos)
          << rows[0];
      EXPECT_EQ(rows[0].find("TEMP B-TREE"), std::string::npos) << rows[0];
      EXPECT_EQ(rows[0].find("MULTI-INDEX OR"), std::string::npos) << rows[0];
    }
  }
}

TEST_F(RegisterListTest, FillingARegisterReadsNoMoreForYearsOfClosedTrade) {
  const Trade trade = storeTradeAcrossAClosing();
  // Words are awaited on a closed incident and an open one, so the fill also reads rows by key.
  awaitWordOn({trade.closedIncident, trade.openIncident});
  const std::int64_t charges = workOfFilling(RegisterKind::Cobros);
  const std::int64_t incidents = workOfFilling(RegisterKind::Incidencias);
  // Adding 600 closed rows and 600 settled journal calls must leave both counts unchanged.
  storeClosedYears();
  EXPECT_EQ(workOfFilling(RegisterKind::Cobros), charges);
  EXPECT_EQ(workOfFilling(RegisterKind::Incidencias), incidents);
}
