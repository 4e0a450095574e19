/*
 * Tests turning a scanned barcode into a till order and queueing it. readBarcodeOrder cuts the
 * scan at the 1-based positions in a Configuracio and scales the amount by the given factor. It
 * returns a Missatge order, a BarcodeRefusal whose key names a language-file text, or nothing when
 * barcode entry is off. queueBarcodeOrder adds the order to the Cola table through a dades store,
 * and tells the user by name when the ticket is already queued, already charged or cannot be
 * stored. The queue tests run on QueueFixture's database, message checker and machine, and check
 * rows, the day log and the machine ledger.
 */
#include "monitor/orders/BarcodeOrder.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

// Barcode settings: length, ticket code positions (none when 0), amount positions, decimals.
Configuracio barcode(int length, int ticketFirst, int ticketLast, int amountFirst, int amountLast, int decimals) {
  Configuracio settings;
  settings.EAN = static_cast<std::uint8_t>(length);
  // Either nonzero position counts as a ticket code, so a half-set range reaches the reader and is
  // refused as a configuration error.
  settings.IndicaCodigoTicket = ticketFirst != 0 || ticketLast != 0;
  settings.CodTicketIni = static_cast<std::uint8_t>(ticketFirst);
  settings.CodTicketFin = static_cast<std::uint8_t>(ticketLast);
  settings.CodImporteIni = static_cast<std::uint8_t>(amountFirst);
  settings.CodImporteFin = static_cast<std::uint8_t>(amountLast);
  settings.NumDecimals = static_cast<std::uint8_t>(decimals);
  return settings;
}

// A scan's outcome as text: "ID1 amount", the refusal's key, or "off".
std::string outcome(const std::optional<monitor::BarcodeScan>& scan) {
  if (!scan) return "off";
  if (const auto* refusal = std::get_if<monitor::BarcodeRefusal>(&*scan)) return refusal->key;
  const Missatge& order = std::get<Missatge>(*scan);
  return order.ID1 + " " + std::to_string(order.Import);
}

// A fixed moment makes the ID1 of a scan without a ticket code predictable, written
// month/day/year-time.
const monitor::DateTime kScanMoment{2025, 1, 31, 14, 5, 9};

TEST(BarcodeOrderTest, AScanIsCutAtTheConfiguredPositionsOrRefused) {
  struct Case {
    const char* what;
    Configuracio settings;
    std::string text;
    std::int32_t factor;
    std::string expected;
  };
  // In "0012340012509", positions 1-6 give ticket "001234" and positions 7-12 give "001250". With
  // 2 decimals that is 12.50, and × 100 gives 1250; the 13th character is outside both fields.
  const Configuracio example = barcode(13, 1, 6, 7, 12, 2);
  // Further worked values: with 9 decimals "100000000" counts as 7 decimals, so 10 × 100 = 1000.
  // "0021474837" × 100 = 2147483700 exceeds the 32-bit maximum and is refused. Three decimals
  // accept "012500" (12.500) but refuse "001255" (1.255, a fraction of a cent).
  const std::vector<Case> cases = {
      {"the worked example", example, "0012340012509", 100, "001234 1250"},
      {"entry off", barcode(0, 1, 6, 7, 12, 2), "0012340012509", 100, "off"},
      {"an empty field", example, "", 100, "errorLongitudCodigoBarras"},
      {"one character short", example, "001234001250", 100, "errorLongitudCodigoBarras"},
      {"length counts characters", example, "Ñ012340012509", 100, "Ñ01234 1250"},
      {"no amount positions", barcode(13, 1, 6, 0, 12, 2), "0012340012509", 100, "errorConfiguracionCodigoBarras"},
      {"ticket code without its end", barcode(13, 1, 0, 7, 12, 2), "0012340012509", 100,
       "errorConfiguracionCodigoBarras"},
      {"amount positions reversed", barcode(13, 1, 6, 12, 7, 2), "0012340012509", 100,
       "errorConfiguracionCodigoBarras"},
      {"ticket positions reversed", barcode(13, 6, 1, 7, 12, 2), "0012340012509", 100,
       "errorConfiguracionCodigoBarras"},
      {"amount beyond the text", barcode(13, 1, 6, 9, 14, 2), "0012340012509", 100, "errorConfiguracionCodigoBarras"},
      {"ticket beyond the text", barcode(13, 8, 20, 1, 6, 2), "0012340012509", 100, "errorConfiguracionCodigoBarras"},
      {"a letter among the digits", example, "00123400A2509", 100, "errorImporteCodigoBarras"},
      {"a sign", example, "001234+012509", 100, "errorImporteCodigoBarras"},
      {"a blank", example, "001234 012509", 100, "errorImporteCodigoBarras"},
      {"whole currency units", barcode(10, 1, 6, 7, 10, 0), "0012340012", 100, "001234 1200"},
      {"three decimals, whole cents", barcode(13, 1, 6, 7, 12, 3), "0012340125009", 100, "001234 1250"},
      {"three decimals, a fraction of a cent", barcode(13, 1, 6, 7, 12, 3), "0012340012559", 100,
       "errorImporteCodigoBarras"},
      {"more than seven decimals count as seven", barcode(12, 1, 2, 3, 11, 9), "01100000000X", 100, "01 1000"},
      {"digits beyond 32 bits", barcode(16, 1, 4, 5, 14, 0), "0001999999999999", 100, "errorImporteCodigoBarras"},
      {"the largest amount", barcode(16, 1, 4, 5, 14, 2), "0001214748364709", 100, "0001 2147483647"},
      {"an amount beyond 32 bits", barcode(16, 1, 4, 5, 14, 0), "0001002147483709", 100,
       "errorImporteCodigoBarras"},
      {"a factor of 1", barcode(13, 1, 6, 7, 12, 2), "0012340012009", 1, "001234 12"},
      {"no ticket code: the moment of the scan", barcode(8, 0, 0, 1, 6, 2), "0012509X", 100,
       "01/31/2025-14:05:09 1250"},
  };
  // SCOPED_TRACE names the failing case among the many under one expectation.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(outcome(monitor::readBarcodeOrder(test.text, test.settings, test.factor, kScanMoment)), test.expected);
  }
}

TEST(BarcodeOrderTest, AScannedOrderIsAnOrderOfTheTillWithoutItsOtherFields) {
  const auto scan = monitor::readBarcodeOrder("0012340012509", barcode(13, 1, 6, 7, 12, 2), 100, kScanMoment);
  ASSERT_TRUE(scan && std::holds_alternative<Missatge>(*scan));
  const Missatge& order = std::get<Missatge>(*scan);
  EXPECT_EQ(order.Canal, 1);
  EXPECT_EQ(order.Comanda, "C");
  // Concatenating the four text fields checks that all of them are empty in one comparison.
  EXPECT_EQ(order.ID2 + order.Terminal + order.Vendedor + order.Formapago, "");
  EXPECT_EQ(order.IDcaja, 0);
  EXPECT_FALSE(order.BigAmount);
}

TEST(BarcodeOrderTest, ARefusalSaysItsLanguageFileText) {
  const auto scan = monitor::readBarcodeOrder("", barcode(13, 1, 6, 7, 12, 2), 100, kScanMoment);
  ASSERT_TRUE(scan && std::holds_alternative<monitor::BarcodeRefusal>(*scan));
  EXPECT_EQ(std::get<monitor::BarcodeRefusal>(*scan).text(),
            "El mensaje tiene que tener la misma lungitud que la de la configuración");
}

class BarcodeQueueTest : public QueueTest {
 protected:
  // The store is initialised before any test queues through it.
  BarcodeQueueTest() { store.Inicialitza(); }

  // Uses the worked-example settings; only for texts that read as orders, since std::get throws on
  // a refusal.
  static Missatge scanned(const std::string& text) {
    return std::get<Missatge>(*monitor::readBarcodeOrder(text, barcode(13, 1, 6, 7, 12, 2), 100, kScanMoment));
  }

  // Declared before store, which takes it in its initialiser.
  JournalGroupedCharges groupedCharges;
  dades store{groupedCharges};
};

TEST_F(BarcodeQueueTest, AScanIsQueuedOnceAndARepeatOrAChargedTicketIsToldByName) {
  EXPECT_TRUE(monitor::queueBarcodeOrder(store, scanned("0012340012509")));
  EXPECT_TRUE(messages.shown().empty());
  messages.expect("Ticket no añadido", "Este ticket ya está en la cola de cobro: 001234");
  // The same ticket with another amount is refused, and Cola keeps the first amount, 1250.
  EXPECT_FALSE(monitor::queueBarcodeOrder(store, scanned("0012340099909")));
  EXPECT_EQ(rows("SELECT id1, importe, id2, idcaja, terminal, manual FROM Cola"),
            (std::vector<std::vector<std::string>>{{"001234", "1250", "", "0", "", "0"}}));
  // Sending the queue charges the ticket on the machine and empties Cola, so a rescan is then
  // refused as charged.
  ASSERT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), 0), 0);
  messages.expect("Ticket no añadido", "Este ticket ya está cobrado: 001234");
  EXPECT_FALSE(monitor::queueBarcodeOrder(store, scanned("0012340012509")));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Cola"), 0);
  const std::string log = dayLog();
  for (const char* line : {"CODIGOBARRAS_AÑADIDO: 001234 - 1250", "CODIGOBARRAS_YA_EN_COLA: 001234",
                           "CODIGOBARRAS_COBRADO: 001234"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

// A ticket whose code is also one of the program's operation codes is the till's: the program's
// own rows under that code neither keep it out of the queue nor let it be charged twice.
TEST_F(BarcodeQueueTest, AScannedTicketIsCheckedAgainstTheTillsOrdersOnly) {
  const Configuracio settings = barcode(18, 1, 12, 13, 18, 2);
  const auto scan = [&settings](const std::string& text) {
    return std::get<Missatge>(*monitor::readBarcodeOrder(text, settings, 100, kScanMoment));
  };
  modQZ::ConexionBD().begin();
  // The program's own change-owed row under the same code, worth 250, whose id is sent later.
  const std::int32_t carrier = modTessivane::queueChangeOwed("COBRO_MANUAL", "Venta mostrador", 250);
  modQZ::ConexionBD().commit();
  EXPECT_TRUE(monitor::queueBarcodeOrder(store, scan("COBRO_MANUAL001250")));
  EXPECT_TRUE(messages.shown().empty());
  const std::int32_t ticket = static_cast<std::int32_t>(scalar("SELECT max(idQZ) FROM Cola"));
  EXPECT_EQ(rows("SELECT importe, idcaja, terminal FROM Cola WHERE idQZ = " + std::to_string(ticket)),
            (std::vector<std::vector<std::string>>{{"1250", "0", ""}}));
  ASSERT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), ticket), 0);
  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 2.50", 4);
  ASSERT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), carrier), 0);

  // The program's own operation of that code, cancelled after the ticket was charged.
  modQZ::FilaProcesado cancelled = machineRow("COBRO_MANUAL", 900, 0, 0, 0);
  cancelled.estado = "CANCEL";
  ASSERT_NE(modQZ::AñadirProcesado("COBROMAN_CANCEL", cancelled), 0);
  messages.expect("Ticket no añadido", "Este ticket ya está cobrado: COBRO_MANUAL");
  EXPECT_FALSE(monitor::queueBarcodeOrder(store, scan("COBRO_MANUAL001250")));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Cola"), 0);
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0",
                                                "2 Charge amount=-250 paidIn=0 paidOut=250 ok=1 code=0"}));
}

// Another transaction open on the program's connection: the scan cannot be stored, and says so.
TEST_F(BarcodeQueueTest, AScanThatCannotBeStoredIsToldByName) {
  // Leaving a transaction open on the shared connection makes the insert fail; it is rolled back
  // afterwards so the check below runs on a clean connection.
  modQZ::ConexionBD().begin();
  messages.expect("Ticket no añadido", "No se ha podido añadir a la cola; vuelva a escanear el ticket: 001234");
  EXPECT_FALSE(monitor::queueBarcodeOrder(store, scanned("0012340012509")));
  modQZ::ConexionBD().rollback();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Cola"), 0);
}

TEST_F(BarcodeQueueTest, AnInsertTheDatabaseRefusesShowsTheQueuesFailureMessage) {
  // The trigger aborts every insert into Cola with its own message, which the queue's failure text
  // shows.
  modQZ::ConexionBD().execute(
      "CREATE TRIGGER refuse_orders BEFORE INSERT ON Cola BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  messages.expect("Error de base de datos",
                  "Se ha producido un error al añadir un registro en la cola: \n1811 - disco lleno");
  EXPECT_FALSE(monitor::queueBarcodeOrder(store, scanned("0012340012509")));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Cola"), 0);
  // The failed insert leaves no transaction open on the connection.
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
}

}  // namespace
