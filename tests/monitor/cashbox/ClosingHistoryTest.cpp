/*
 * Tests the history of cash closings: listing the Cierres rows, the movements each closing covers
 * with their running balance, the clearing of closings and of accesses by an administrator, and
 * the CSV export of the list. The fixture inserts Cierres rows directly with amounts derived from
 * one base, and closes periods through closePeriod as the cash box does. It turns a closing's
 * movements into "concept balance" strings. The clearing tests save two users first, and pair each
 * call with a scripted login and the message it should show.
 */
#include <gtest/gtest.h>

#include "monitor/cashbox/AdministratorClearing.h"
#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/HistoryConcepts.h"
#include "monitor/cashbox/PeriodClose.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Seguretat.h"
#include "monitor/foundation/Usuarios.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

// Values returned by the expected message prompts, under these names.
constexpr int kYes = 6;
constexpr int kNo = 7;

class ClosingHistoryTest : public CashBoxTest {
 protected:
  // Each amount is the base plus a fixed offset: base 100 gives saldoInicial 100, cobros 101, and
  // so on up to cajonMonedas 110. It returns the new closing's id.
  std::int64_t storeClosing(const std::string& fecha, std::int64_t base) {
    Statement insert = modQZ::ConexionBD().prepare(
        "INSERT INTO Cierres (fecha, saldoInicial, cobros, abonos, ingresos, pagos, saldoQZ, importeCierre, "
        "cambioBilletes, cambioMonedas, cajonBilletes, cajonMonedas) "
        "VALUES (?1, ?2, ?2 + 1, ?2 + 2, ?2 + 3, ?2 + 4, ?2 + 5, ?2 + 6, ?2 + 7, ?2 + 8, ?2 + 9, ?2 + 10)");
    insert.bind(1, fecha).bind(2, base).run();
    return modQZ::ConexionBD().lastInsertId();
  }

  /// Closes the open period as the cash box does.
  std::int64_t closeThePeriod() {
    PeriodClosing closing;
    closing.kindWord = "INICIALES";
    // Returns the new closing's id, which the rows of the open period take as theirs.
    return closePeriod(closing);
  }

  std::vector<std::string> concepts(std::int64_t idCierre) {
    std::vector<std::string> texts;
    for (const PeriodMovement& movement : loadPeriodMovements(modQZ::ConexionBD(), closingMovements(idCierre)).movements) {
      // e.g. "Cobro venta 1500": the concept and the running balance after that movement.
      texts.push_back(movement.concepto + " " + std::to_string(movement.saldo));
    }
    return texts;
  }

  // Set for each test and unset when it ends, so the value does not reach other fixtures.
  ClosingHistoryTest() { setenv("TESSIVANE_PASSWORD_ITERATIONS", "1000", 1); }
  ~ClosingHistoryTest() override { unsetenv("TESSIVANE_PASSWORD_ITERATIONS"); }

  // Saving each user shows one message, hence two expectations. ana gets level 0 and luis level 1;
  // in the tests below only ana's login is let through.
  void addUsers() {
    messages.expect("Usuario guardado", "correctamente");
    messages.expect("Usuario guardado", "correctamente");
    EXPECT_EQ(modQZ::GuardarUsuario("ana", std::string("ADMIN1"), 0), modQZ::ResultadoUsuario::Guardado);
    EXPECT_EQ(modQZ::GuardarUsuario("luis", std::string("AUTH1"), 1), modQZ::ResultadoUsuario::Guardado);
    GlobalVars::seguretat().TornarCalcularValidar = true;
  }

  ScriptedLoginPrompt logins;
};

}  // namespace

TEST_F(ClosingHistoryTest, ClosingsAreListedInIdOrderWithTheirAmounts) {
  const std::int64_t first = storeClosing("2025-01-30 21:00:00", 100);
  const std::int64_t dateOnly = storeClosing("31/01/25", 1000);
  storeClosing("not a date", 0);
  const ClosingList list = loadClosings(modQZ::ConexionBD());
  // Three closings plus the heading row.
  ASSERT_EQ(list.rowCount(), 4);
  EXPECT_EQ(list.cellText(1, 0), std::to_string(first));
  EXPECT_EQ(list.cellText(1, 1), "30/01/25 21:00:00");
  EXPECT_EQ(list.cellText(2, 0), std::to_string(dateOnly));
  // A date without a time is shown at 00:00:00; text that is no date is shown as stored.
  EXPECT_EQ(list.cellText(2, 1), "31/01/25 00:00:00");
  EXPECT_EQ(list.cellText(3, 1), "not a date");
  // Column 11 is the cash box's total, cajonBilletes + cajonMonedas (109 + 110), shown ahead of
  // its two parts.
  const std::int64_t expected[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109 + 110, 109, 110};
  for (int column = 2; column < 14; ++column) {
    EXPECT_EQ(list.cellText(1, column), GlobalVars::FormatoImporte(expected[column - 2])) << "column " << column;
  }
  EXPECT_EQ(list.cellText(0, 0), "");
  EXPECT_EQ(list.cellText(0, 11), "CAJON");
  EXPECT_TRUE(ClosingList::isBold(6));
  EXPECT_TRUE(ClosingList::isBold(9));
  EXPECT_FALSE(ClosingList::isBold(7));
  EXPECT_EQ(list.alignment(1), CellAlignment::Left);
  EXPECT_EQ(list.alignment(2), CellAlignment::Right);
}

TEST_F(ClosingHistoryTest, AClosingListsItsCompletedOperationsAndWhatOthersMovedWithTheRunningBalance) {
  store(StoredRow::till("TPV1", 2000, 2000, 500));
  store(StoredRow::till("TPV1", 900, 0, 0).withEstado("ERROR"));
  store(StoredRow::till("TPV1", -1500, 0, 1500));
  store(StoredRow::machine("PAGO", 300, 0, 300).withError("luz"));
  store(StoredRow::till("TPV1", 100, 100, 0).withEstado("ok"));
  store(StoredRow::till("TPV1", 1250, 500, 200).withEstado("CANCEL"));
  store(StoredRow::till("TPV1", 900, 900, 0).withEstado("CANCEL").discarded());  // kept money all the same
  store(StoredRow::till("TPV1", 600, 0, 0).withEstado("ERROR").discarded());
  const std::int64_t closing = closeThePeriod();
  store(StoredRow::till("TPV1", 700, 700, 0));  // the next period's
  // Balances run 2000 − 500 = 1500, then the refund's −1500 gives 0, the payment's −300 gives
  // −300, +100 gives −200, 500 − 200 gives 100, and the discarded 900 gives 1000. Both ERROR rows
  // moved no money and are absent, yet the discarded CANCEL row is listed.
  EXPECT_EQ(concepts(closing), (std::vector<std::string>{"Cobro venta 1500", "Abono venta 0", "Pagoluz -300",
                                                         "Cobro venta [ok] -200", "Cobro venta [CANCEL] 100",
                                                         "Cobro venta [CANCEL] 1000"}));
  // The row after the closing belongs to the open period, which no closing holds yet.
  EXPECT_TRUE(concepts(closing + 1).empty());

  const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD(), closingMovements(closing));
  const MovementGrid grid(historyColumns(), period);
  EXPECT_EQ(grid.cellText(0, 2), "Terminal");
  EXPECT_EQ(grid.cellText(0, 3), "Vendedor");
  EXPECT_EQ(grid.cellText(1, 2), "TPV1");
  EXPECT_EQ(grid.alignment(0), CellAlignment::Centre);
}

TEST_F(ClosingHistoryTest, OnlyAnAdministratorClearsTheHistory) {
  store(StoredRow::till("TPV1", 2000, 2000, 0));
  const std::int64_t old = closeThePeriod();
  closeThePeriod();
  addUsers();

  logins.expectLogin({"luis", 1});
  messages.expect("Usuarios", "Usuario no autorizado");
  EXPECT_EQ(limpiarHistorial(), std::nullopt);

  logins.expectLogin({"ana", 0});
  messages.expect("Limpiar historial", "¿Desea eliminar el historial de los cierres?", kNo);
  EXPECT_EQ(limpiarHistorial(), std::nullopt);
  // Neither luis's refusal nor ana's No deleted anything.
  EXPECT_EQ(readBack("SELECT COUNT(*) FROM Cierres"), "(2,)\n");

  logins.expectLogin({"ana", 0});
  messages.expect("Limpiar historial", "historial de los cierres", kYes);
  EXPECT_EQ(limpiarHistorial(), 2);
  EXPECT_EQ(readBack("SELECT COUNT(*) FROM Cierres"), "(0,)\n");
  const std::vector<std::string> log = dayLogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "LIMPIAR_HISTORIAL_OK: USUARIO=ana CIERRES=2"), log.end());
  // One access row for each of ana's two logins; luis's refused check left none.
  EXPECT_EQ(readBack("SELECT lugar, usuario FROM Accesos ORDER BY idAcceso"),
            "('authLimpiarHistorial', 'ana')\n('authLimpiarHistorial', 'ana')\n");

  // A later closing is a new one: the deleted closings' movements stay with their old ids.
  const std::int64_t later = closeThePeriod();
  // old + 1 was the second closing, now deleted; the new closing's id lies beyond it, so the
  // deleted ids are not given again.
  EXPECT_GT(later, old + 1);
  EXPECT_TRUE(concepts(later).empty());
  // The heading row and the later closing.
  EXPECT_EQ(loadClosings(modQZ::ConexionBD()).rowCount(), 2);
}

TEST_F(ClosingHistoryTest, OnlyAnAdministratorClearsTheAccesses) {
  addUsers();
  logins.expectLogin({"luis", 1});
  messages.expect("Usuarios", "Usuario no autorizado");
  EXPECT_EQ(eliminarAccesos(), std::nullopt);

  logins.expectLogin({"ana", 0});
  messages.expect("Eliminar Accesos", "¿Desea eliminar todo el historial de accesos?", kYes);
  // The count includes the access recorded by this very login check, which is deleted with the
  // rest.
  EXPECT_EQ(eliminarAccesos(), 1);  // the check itself was recorded
  EXPECT_EQ(readBack("SELECT COUNT(*) FROM Accesos"), "(0,)\n");
  const std::vector<std::string> log = dayLogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "ELIMINAR_ACCESOS_OK: USUARIO=ana ACCESOS=1"), log.end());
}

TEST_F(ClosingHistoryTest, TheExportOfTheClosingsStartsEveryLineWithTheId) {
  const std::int64_t id = storeClosing("2025-01-30 21:00:00", 123456);
  const std::optional<std::filesystem::path> file =
      [&] {
        // Expected inside the lambda so that it is in place before the export shows it.
        messages.expect("Exportar datos", "exportado");
        return modQZ::ExportarCSV(loadClosings(modQZ::ConexionBD()), "Historial");
      }();
  ASSERT_TRUE(file);
  // Reads the file as semicolon CSV with a UTF-8 BOM: the heading row and one closing, the
  // heading's first cell empty, the id and then the date leading the row, 14 cells, and no euro
  // sign in any amount.
  EXPECT_EQ(runPython(R"py(
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, delimiter=";"))
print(len(rows), rows[0][0] == "", rows[1][0], rows[1][1], len(rows[1]), any("\u20ac" in cell for cell in rows[1]))
)py",
                      "'" + file->string() + "'"),
            "2 True " + std::to_string(id) + " 30/01/25 21:00:00 14 False\n");
}
