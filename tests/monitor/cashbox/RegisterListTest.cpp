#include "monitor/cashbox/RegisterList.h"

#include <gtest/gtest.h>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

class RegisterListTest : public CashBoxTest {
 protected:
  std::vector<std::int64_t> listedIds(RegisterKind kind) {
    std::vector<std::int64_t> ids;
    for (const RegisterRecord& record : loadRegister(modQZ::ConexionBD(), kind).records) ids.push_back(record.id);
    return ids;
  }

  void storeAccess(const std::string& fecha, const std::string& usuario, const std::string& lugar) {
    Statement insert = modQZ::ConexionBD().prepare("INSERT INTO Accesos (fecha, usuario, lugar) VALUES (?1, ?2, ?3)");
    insert.bind(1, fecha).bind(2, usuario).bind(3, lugar).run();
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

  EXPECT_EQ(listedIds(RegisterKind::Cobros), (std::vector<std::int64_t>{sale, refund, negativePaidOut}));
  EXPECT_EQ(listedIds(RegisterKind::Incidencias), (std::vector<std::int64_t>{failed, smallLetters, resent}));

  const RegisterList charges = loadRegister(modQZ::ConexionBD(), RegisterKind::Cobros);
  EXPECT_EQ(charges.totalCobros, 2000);  // what came in, not the net
  EXPECT_EQ(charges.totalPagos, 500 + 300);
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
  modQZ::ConexionBD().execute("UPDATE Procesados SET usuario = 'Nulo'");
  const RegisterList charges = loadRegister(modQZ::ConexionBD(), RegisterKind::Cobros);
  ASSERT_EQ(charges.rowCount(), 2);
  const std::vector<std::string> expected{"",     std::to_string(id), "31/01/25 09:08:07", "1234/7", "",
                                          "TPV2", "Ana",              "TARJETA",           GlobalVars::FormatoImporte(1250),
                                          GlobalVars::FormatoImporte(2000), GlobalVars::FormatoImporte(750), "",
                                          "nada", ""};
  for (int column = 0; column < charges.columnCount(); ++column) {
    EXPECT_EQ(charges.cellText(1, column), expected[static_cast<std::size_t>(column)]) << "column " << column;
  }
  EXPECT_EQ(charges.record(1).id, id);
}

TEST_F(RegisterListTest, HeadingsTitlesAndFooterFollowTheKind) {
  const RegisterList charges(RegisterKind::Cobros);
  const RegisterList incidents(RegisterKind::Incidencias);
  const RegisterList accesses(RegisterKind::Accesos);
  EXPECT_EQ(charges.title(), "Registro de Cobros");
  EXPECT_EQ(incidents.title(), "Registro de Incidencias");
  EXPECT_EQ(accesses.title(), "Registro de Accesos");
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
  EXPECT_EQ(incidents.printExclusions(), "13,0");
  EXPECT_EQ(charges.alignment(8), CellAlignment::Right);
  EXPECT_EQ(charges.alignment(12), CellAlignment::Left);
  EXPECT_EQ(charges.alignment(3), CellAlignment::Centre);
}

TEST_F(RegisterListTest, AccessesComeInKeyOrderWithTheirPlacesTranslated) {
  writeFile(folders.programFolder() / "TQLang.ini", "[COMMON]\nauthCobro=Cobro en caja\n");
  storeAccess("2025-01-30 08:00:00", "ana", "authCobro");
  storeAccess("31/01/25", "luis", "authLimpiarHistorial");
  modQZ::ConexionBD().execute("UPDATE Accesos SET idAcceso = 10 WHERE usuario = 'ana'");
  const RegisterList accesses = loadRegister(modQZ::ConexionBD(), RegisterKind::Accesos);
  ASSERT_EQ(accesses.rowCount(), 3);
  EXPECT_EQ(accesses.cellText(1, 3), "luis");
  EXPECT_EQ(accesses.cellText(1, 2), "31/01/25 00:00:00");
  EXPECT_EQ(accesses.cellText(1, 4), "authLimpiarHistorial");
  EXPECT_EQ(accesses.cellText(2, 1), "10");
  EXPECT_EQ(accesses.cellText(2, 4), "Cobro en caja");
}
