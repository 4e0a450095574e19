/*
 * Builds rows of Procesados for the tests and writes them through the program's own database
 * connection. It also answers the cash box's amount requests from a queue, and runs a simulated
 * machine whose stock and ledger files the tests read back. StoredRow's factories and chained
 * setters shape one row, and storeRow inserts it and returns its idQZ. A CashBoxMachineTest has no
 * machine or cash box until startMachine makes them, so cashBox(), script and failLevelReading
 * need it first. The cash box is always dropped before the machine whose object it was built on.
 */
#include "tests/monitor/cashbox/CashBoxFixture.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/MachineStock.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/Recording.h"

// Only the terminal and the three amounts are set here; every other field keeps its default, such
// as id1 "T0001", estado "OK", the fixed fechaQZ and idCierre 0 (the open period).
StoredRow StoredRow::till(std::string terminal, std::int64_t importeVenta, std::int64_t cobrado,
                          std::int64_t devuelto) {
  StoredRow row;
  row.terminal = std::move(terminal);
  row.importeVenta = importeVenta;
  row.cobrado = cobrado;
  row.devuelto = devuelto;
  return row;
}

StoredRow StoredRow::machine(std::string code, std::int64_t importeVenta, std::int64_t cobrado,
                             std::int64_t devuelto) {
  // Starts from a till row on terminal "QZ" and then puts the operation code in id1, so
  // machine("PAGO", 300, 0, 300) is terminal QZ, id1 PAGO.
  StoredRow row = till("QZ", importeVenta, cobrado, devuelto);
  row.id1 = std::move(code);
  return row;
}

std::optional<std::int64_t> ScriptedCashBoxPrompts::pedirImporte(const std::string&, const std::string&,
                                                                  std::int64_t start) {
  // The start amount is kept before the script is checked, so starts also counts a request the
  // test did not script; that request fails the test and is answered as a cancel.
  starts.push_back(start);
  EXPECT_FALSE(answers_.empty()) << "an amount was asked that the test did not expect";
  if (answers_.empty()) return std::nullopt;
  const std::optional<std::int64_t> amount = answers_.front();
  answers_.pop_front();
  return amount;
}

std::int64_t CashBoxTest::store(const StoredRow& row) { return storeRow(row); }

std::int64_t storeRow(const StoredRow& row) {
  Database& database = modQZ::ConexionBD();
  // ?1 fills both fechaQZ and fechaVenta, and idcaja and idcola are fixed at 0. The placeholders
  // do not follow column order (id2 is ?12, periodo ?13), so the binds below go by number.
  Statement insert = database.prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, idcaja, "
      "terminal, vendedor, formapago, error, idCierre, periodo, idcola) "
      "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?12, 0, ?7, ?8, ?9, ?10, ?11, ?13, 0)");
  insert.bind(1, row.fechaQZ)
      .bind(2, row.importeVenta)
      .bind(3, row.cobrado)
      .bind(4, row.devuelto)
      .bind(5, row.estado)
      .bind(6, row.id1)
      .bind(7, row.terminal)
      .bind(8, row.vendedor)
      .bind(9, row.formapago)
      .bind(10, row.error)
      .bind(11, row.idCierre)
      .bind(12, row.id2)
      .bind(13, row.periodo);
  insert.run();
  // Read on the same connection right after the insert, so it is this row's idQZ.
  return database.lastInsertId();
}

void storeLongTexts() {
  const std::string fifty = "ALMACEN-CENTRAL-DE-LA-AVENIDA-DE-LOS-CASTAÑOS-0012";
  StoredRow sale = StoredRow::till("TPV-ALMACEN-CENTRAL-12, TPV-ALMACEN-CENTRAL-13", 1234567890, 1300000000, 65432110)
                       .by("Vendedora Maximiliana de la Torre y Fernández-Arroyo")
                       .withId2(fifty);
  sale.id1 = fifty;
  sale.formapago = "EFECTIVO";
  storeRow(sale);
  StoredRow refund = sale;
  // A refund whose amount is beyond what a 32-bit integer holds, as wide as the lists are built to
  // meet.
  refund.importeVenta = -11999999994;
  refund.cobrado = 0;
  refund.devuelto = 11999999994;
  storeRow(refund);
  StoredRow failed = sale;
  // A copy of the sale with the same ids and texts, marked ERROR with the machine's error text;
  // only 500000000 was taken, and nothing was given back.
  failed.withEstado("ERROR").withError(
      "27 - Atasco de billetes en el reciclador: retire el billete de la boca de entrada");
  failed.cobrado = 500000000;
  failed.devuelto = 0;
  storeRow(failed);
  const std::string cashierConcept = "Reparto de la mercancía del pedido especial de la tarde";
  // The manual charge carries the cashier's concept in its error field.
  storeRow(StoredRow::machine("COBRO_MANUAL", 1234567890, 1234567890, 0).withError(cashierConcept));
  Recording recording("", false);
  // The order number the queue gives back is what the CAMBIO_DEBIDO incident is written from, and
  // the commit stores it.
  const std::int32_t order = modTessivane::queueChangeOwed("COBRO_MANUAL", cashierConcept, 1234567890);
  recording.add("CAMBIO_DEBIDO", modTessivane::changeOwedIncident("COBRO_MANUAL", order, 1234567890));
  recording.commit("");
}

std::string CashBoxTest::readBack(const std::string& sql) {
  // The file path is single-quoted and the query double-quoted so that each reaches the script
  // whole, as sys.argv[1] and sys.argv[2]; a count comes back as python prints its tuple, e.g.
  // "(2,)\n".
  return runPython(R"py(
import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    for row in db.execute(sys.argv[2]):
        print(row)
)py",
                   "'" + databaseFile().string() + "' \"" + sql + "\"");
}

std::filesystem::path CashBoxMachineTest::machineFolder() const {
  return folders.programFolder() / "simulated_machine";
}

CashBoxMachineTest::~CashBoxMachineTest() {
  cashBox_.reset();
  machine_.reset();
}

void CashBoxMachineTest::startMachine(const std::string& stock, std::function<std::shared_ptr<void>()> waitGuard) {
  cashBox_.reset();
  // The cash box goes first because it was made on this machine's object.
  machine_.reset();  // the machine made afresh on the new stock
  std::filesystem::create_directories(machineFolder());
  // The stock file is written before the machine is made, so the machine starts on it.
  writeFile(SimulatedMachine::stockFile(machineFolder()), stock);
  machine_ = std::make_unique<ProgramMachine>(folders.programFolder(), std::move(waitGuard));
  machineObject().Connect("127.0.0.1");
  // Without this, the main window would not count as connected for the cash box.
  window.conectado = true;
  cashBox_ = std::make_unique<CashBox>(machineObject(), prompts);
}

void CashBoxMachineTest::script(const std::string& line) { machine_->script(line); }

// With n = 2 the script is ok, ok, cancel: the third level reading is refused.
void CashBoxMachineTest::failLevelReading(int n) {
  for (int i = 0; i < n; ++i) script("GetLevels ok");
  script("GetLevels cancel");
}

std::int64_t CashBoxMachineTest::machineTotal() const {
  const std::optional<MachineStock> stock = MachineStock::fromText(readFile(SimulatedMachine::stockFile(machineFolder())));
  // Gives -1 when the stock file does not parse. For kWorkedExample it gives a change of 300 + 600
  // plus a cash box of 45 + 250, 1195 in all.
  return stock ? stock->changeValue() + stock->cashBoxCoins() + stock->cashBoxNotes() : -1;
}

std::vector<std::string> CashBoxMachineTest::ledger() const {
  std::vector<std::string> lines;
  const std::string text = readFile(SimulatedMachine::ledgerFile(machineFolder()));
  // Splits on '\n'. After a final newline, start equals the text's size and the loop stops, so no
  // empty last line is added; an empty file gives no lines.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::int64_t CashBoxMachineTest::bookedAfter(std::int64_t idQZ) {
  // coalesce gives 0 when no row follows. For example, rows (cobrado 2000, devuelto 750) and (0,
  // 300) give 1250 − 300 = 950.
  Statement sum = modQZ::ConexionBD().prepare("SELECT coalesce(sum(cobrado - devuelto), 0) FROM Procesados WHERE idQZ > ?1");
  sum.bind(1, idQZ);
  sum.step();
  return sum.integer(0);
}

std::int64_t CashBoxMachineTest::lastRowId() {
  // Gives 0 on an empty table, so bookedAfter(lastRowId()) taken before a step counts everything
  // booked after it.
  Statement last = modQZ::ConexionBD().prepare("SELECT coalesce(max(idQZ), 0) FROM Procesados");
  last.step();
  return last.integer(0);
}
