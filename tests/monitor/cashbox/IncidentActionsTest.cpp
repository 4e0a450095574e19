/*
 * Tests the incident actions: resending an incident to the charge queue, discarding one incident,
 * archiving the period's incidents, and booking a user's word on an interrupted machine call. The
 * fixture stores rows in Procesados and can add queued orders in Cola and settled MachineJournal
 * rows that point back to them. Each action then runs against scripted message answers, and their
 * expectations are consumed in the order they are set. A resend either queues an order and marks
 * the incident REENVIADO together, calling the mark callback, or refuses, declines or fails and
 * leaves Procesados and Cola as they were. The word path instead books a new row and records the
 * word in the journal.
 */
#include "monitor/cashbox/IncidentActions.h"

#include <gtest/gtest.h>

#include <optional>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

// Answers returned by the scripted message prompts. One test passes the literal 6 where kYes would
// serve.
constexpr int kYes = 6;
constexpr int kNo = 7;

class IncidentActionsTest : public CashBoxTest {
 protected:
  /// An incident of sale `id1` from a till, recorded at 09:08:07.
  std::int64_t storeIncident(const std::string& id1, std::int64_t amount, const std::string& id2 = "") {
    // A till incident whose date, terminal, seller and payment method the resent order in Cola is
    // expected to copy.
    StoredRow row = StoredRow::till("TPV2", amount, 0, 0).withEstado("ERROR").at("2025-01-30 09:08:07").by("Ana");
    row.id1 = id1;
    row.formapago = "TARJETA";
    // A resend writes id1 and id2 joined as "5678/7" into Cola's id1 and leaves Cola's id2 empty.
    return store(row.withId2(id2));
  }

  ResendOutcome resend(std::int64_t idQZ, std::optional<std::int64_t> typed = std::nullopt) {
    // The first callback counts each marking in `marked`. The amount prompt ignores what it is
    // asked and returns `typed`, so by default no amount is given.
    return reenviarIncidencia(idQZ, [this] { ++marked; },
                              [typed](const std::string&, const std::string&, std::int64_t) { return typed; });
  }

  /// The incident of an interrupted call of 50.00 out whose move no reading could tell,
  /// settled as `recovery`; `said`, whose word settled it, as the journal keeps it.
  std::int64_t storeUntoldCall(const std::string& operation, const std::string& recovery,
                               const std::string& said = "") {
    // A machine payout of 50.00 (-5000) left in ERROR, with a balance text in its error field.
    const std::int64_t incident =
        store(StoredRow::machine(operation, -5000, 0, 0).withEstado("ERROR").withError("Saldo antes 100, después 80"));
    // The journal row names the incident's key in booked, and queue id 7 as the order it came
    // from. ok stays NULL when no word was given and is 0 otherwise. The word itself goes into
    // text, which is where the refusal "ya está registrado según …" reads it from.
    Statement journal = modQZ::ConexionBD().prepare(
        "INSERT INTO MachineJournal (operation, queueId, amount, state, recovery, booked, ok, text) "
        "VALUES (?1, 7, -5000, 'resolved', ?2, ?3, CASE ?4 WHEN '' THEN NULL ELSE 0 END, ?4)");
    journal.bind(1, operation).bind(2, recovery).bind(3, std::to_string(incident)).bind(4, said);
    journal.run();
    return incident;
  }

  /// A row of sale 1234 as the send of the queued order 7 wrote it.
  std::int64_t rowOfOrder(std::int64_t amount, std::int64_t cobrado, const std::string& estado) {
    // A till row of sale 1234 with the given taken amount and state, tied to queued order 7 so
    // that rows of one order can be compared.
    StoredRow row = StoredRow::till("TPV2", amount, cobrado, 0).withEstado(estado);
    row.id1 = "1234";
    return ofOrder(7, store(row));
  }

  /// The row `key` as the send of the queued order `order` wrote it.
  static std::int64_t ofOrder(std::int64_t order, std::int64_t key) {
    // Rewrites idcola on a stored row, because the fixture's store does not set which queued order
    // wrote it.
    modQZ::ConexionBD().execute("UPDATE Procesados SET idcola = " + std::to_string(order) + " WHERE idQZ = " +
                                std::to_string(key));
    return key;
  }

  /// A settled journal row of `operation` that booked the row `key`.
  static void bookedBy(const std::string& operation, std::int64_t queueId, const std::string& reference,
                       std::int64_t key) {
    // Each booking has amount 250, and booked holds the row key as text, which is the form the
    // journal uses to link an operation to the rows it wrote.
    Statement journal = modQZ::ConexionBD().prepare(
        "INSERT INTO MachineJournal (operation, queueId, amount, reference, state, booked) "
        "VALUES (?1, ?2, 250, ?3, 'resolved', ?4)");
    journal.bind(1, operation).bind(2, queueId).bind(3, reference).bind(4, std::to_string(key));
    journal.run();
  }

  // Counts mark callbacks across a test. A test that only refuses or declines expects it to stay
  // 0.
  int marked = 0;
};

}  // namespace

// Each resend adds one Cola row and one day-log line that starts "ADDCOLA_OK_" and ends
// "[REENVIAR]". The incident goes to REENVIADO and keeps idCierre 0, so it stays in the open
// period.
TEST_F(IncidentActionsTest, AResendQueuesTheRecordsOrderAndMarksTheIncident) {
  const std::int64_t plain = storeIncident("1234", 1250);
  const std::int64_t second = storeIncident("5678", 300, "7");
  // The second expectation gives only the start of the same question. Two are needed because each
  // resend asks once.
  messages.expect("", "¿Desea reenviar esta operación a Morvantile?", kYes);
  messages.expect("", "¿Desea reenviar", kYes);
  EXPECT_EQ(resend(plain), ResendOutcome::Resent);
  EXPECT_EQ(resend(second), ResendOutcome::Resent);
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(readBack("SELECT fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual "
                     "FROM Cola ORDER BY idQZ"),
            "('2025-01-30 09:08:07', 1250, '1234', '', 0, 'TPV2', 'Ana', 'TARJETA', 0, 0)\n"
            "('2025-01-30 09:08:07', 300, '5678/7', '', 0, 'TPV2', 'Ana', 'TARJETA', 0, 0)\n");
  EXPECT_EQ(readBack("SELECT idQZ, estado, idCierre FROM Procesados ORDER BY idQZ"),
            "(" + std::to_string(plain) + ", 'REENVIADO', 0)\n(" + std::to_string(second) + ", 'REENVIADO', 0)\n");
  const std::vector<std::string> log = dayLogLines();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.find("ADDCOLA_OK_") == 0 && line.ends_with("[REENVIAR]"); }),
            2);
}

// Every case clears Procesados, Cola and MachineJournal, builds its state, and takes snapshots. It
// then expects exactly one refusal message containing the given text and checks that neither table
// changed. The cases also pin which check answers first when several could apply.
TEST_F(IncidentActionsTest, RefusalsComeInTheirOrderAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<std::int64_t()> prepare;
    std::string message;
  };
  // Returns a builder rather than a key, so the row is stored only when its case runs, after the
  // tables have been cleared.
  const auto machineIncident = [this](const std::string& code, std::int64_t amount) {
    return [this, code, amount] { return store(StoredRow::machine(code, amount, 0, 0).withEstado("ERROR")); };
  };
  // Same deferral as machineIncident for storeUntoldCall, with the operation, recovery and word
  // copied into the builder.
  const auto untoldCall = [this](const std::string& operation, const std::string& recovery,
                                 const std::string& said = "") {
    return [this, operation, recovery, said] { return storeUntoldCall(operation, recovery, said); };
  };
  const Case cases[] = {
      {"payment", machineIncident("PAGO", 500), "no puede ser enviada automáticamente"},
      {"drawer emptied, whatever its amount", machineIncident("VACIADO", 0), "no puede ser enviada automáticamente"},
      {"amount 0 before resent",
       [this] { return store(StoredRow::till("TPV1", 0, 0, 0).withEstado("REENVIADO")); },
       "con importe 0"},
      {"already resent",
       [this] { return store(StoredRow::till("TPV1", 500, 0, 0).withEstado("REENVIADO")); },
       "ya ha sido reenviada"},
      {"already resent, and taken whole",
       [this] { return store(StoredRow::till("TPV1", 500, 500, 0).withEstado("REENVIADO")); },
       "ya ha sido reenviada"},
      {"a charge a death cut off, whose move the machine could not tell, its order still queued",
       [this] {
         // The Cola row takes key 7, the queue id that storeUntoldCall writes in the journal, so
         // the charge's own order is still waiting and the user is told to press Enviar on it.
         modQZ::ConexionBD().execute("INSERT INTO Cola (idQZ, fecha, importe, id1) VALUES (7, '2025-01-31 10:00:00', "
                                     "-5000, 'T7')");
         return storeUntoldCall("ENVIARQZ", "unexplained");
       },
       "pulse Enviar en su pedido"},
      {"a payout a death cut off, on which Ana has given word", untoldCall("COBRO_MANUAL", "confirmed", "Según Ana"),
       "ya está registrado según Ana; no se puede reenviar"},
      {"a payout a death cut off, on which a word was given where no user is set up",
       untoldCall("COBRO_MANUAL", "confirmed", "Según lo indicado"), "ya está registrado según lo indicado;"},
      {"a payout a death cut off, on which an earlier version took a word naming no user",
       untoldCall("COBRO_MANUAL", "confirmed", "Según "), "ya está registrado según lo indicado;"},
      {"the incident of change owed a word confirmed, which its order has paid since",
       [this] {
         // The incident names order 9 in cambioDebido. The row of order 9, which paid 1000 out
         // with id2 "Caja", is what makes the refusal name COBRO_MANUAL/Caja.
         const std::int64_t incident = storeUntoldCall("COBRO_MANUAL", "confirmed", "Según lo indicado");
         modQZ::ConexionBD().execute("UPDATE Procesados SET cambioDebido = 9 WHERE idQZ = " + std::to_string(incident));
         ofOrder(9, store(StoredRow::machine("COBRO_MANUAL", 0, 0, 1000).withId2("Caja")));
         return incident;
       },
       "Cambio debido al cliente: pagado en COBRO_MANUAL/Caja\nEsta incidencia no se puede reenviar"},
      {"grouped charge's incident",
       [this] { return storeIncident("T1 + T2/A", 900); },
       "no puede ser enviada automáticamente"},
      {"still queued",
       [this] {
         // A queued order with the same id1 and an empty id2 matches the incident of sale 1234.
         modQZ::ConexionBD().execute("INSERT INTO Cola (fecha, importe, id1, id2) VALUES ('2025-01-31 10:00:00', 1250, "
                                     "'1234', '')");
         return storeIncident("1234", 1250);
       },
       "todavía en la cola de cobro"},
      {"paid since",
       [this] {
         const std::int64_t incident = storeIncident("1234", 1250);
         // A later row of the same sale that took its whole 1250 counts as the sale having been
         // paid since.
         StoredRow paid = StoredRow::till("TPV2", 1250, 1250, 0);
         paid.id1 = "1234";
         store(paid);
         return incident;
       },
       "ya ha sido cobrada"},
      {"absorbed by a grouped charge",
       [this] {
         const std::int64_t incident = storeIncident("1234", 1250);
         // A row cancelled with this error text counts as charged by a grouped charge, even though
         // it took nothing itself.
         StoredRow absorbed = StoredRow::till("TPV2", 1250, 0, 0).withEstado("CANCEL").withError(
             "Anulada por cobro agrupado MANUAL");
         absorbed.id1 = "1234";
         store(absorbed);
         return incident;
       },
       "ya ha sido cobrada"},
      {"a grouped charge of one order, which its call tells",
       [this] {
         // The error text names a grouped charge, and the AGR_MAN journal row that booked the
         // incident points at queue 0. Both mark the incident as a grouped charge, which is never
         // sent automatically.
         const std::int64_t incident = store(
             StoredRow::machine("COBRO_MANUAL", 250, 100, 0).withEstado("ERROR").withError("Error cobro agrupado: 12"));
         bookedBy("AGR_MAN", 0, "7", incident);
         return incident;
       },
       "no puede ser enviada automáticamente"},
      {"the program's order, closed by a grouped charge that charged it",
       [this] {
         // Both rows carry order 7. The second, cancelled by a grouped charge, makes the first
         // count as charged.
         const std::int64_t incident =
             ofOrder(7, store(StoredRow::machine("COBRO_MANUAL", 250, 100, 0).withEstado("ERROR")));
         ofOrder(7, store(StoredRow::machine("COBRO_MANUAL", 150, 0, 0).withEstado("CANCEL").withError(
                            "Anulada por cobro agrupado MANUAL")));
         return incident;
       },
       "ya ha sido cobrada"},
      {"an earlier version's send, its order still queued under its key",
       [this] {
         // The queued order is found through the ENVIARQZ journal row's queue id 7, which matches
         // the Cola key, rather than through the sale's ids.
         modQZ::ConexionBD().execute(
             "INSERT INTO Cola (idQZ, importe, id1, terminal) VALUES (7, 250, 'COBRO_MANUAL', 'QZ')");
         const std::int64_t incident = store(StoredRow::machine("COBRO_MANUAL", 250, 100, 0).withEstado("ERROR"));
         bookedBy("ENVIARQZ", 7, "", incident);
         return incident;
       },
       "todavía en la cola de cobro"},
      {"its order cancelled, and sent back from another of its rows",
       [this] {
         // Another row of the same order that is already REENVIADO is enough to refuse, even
         // though this incident itself is still ERROR.
         const std::int64_t incident = rowOfOrder(1250, 100, "ERROR");
         rowOfOrder(1150, 0, "REENVIADO");
         return incident;
       },
       "ya ha sido reenviada"},
      {"its order cancelled after another jam moved more of its money",
       [this] {
         // After the incident took 100, another jam on order 7 took 100 more and the order was
         // then cancelled. The later movement is why the refusal speaks of more money moved after
         // this incident.
         const std::int64_t incident = rowOfOrder(1250, 100, "ERROR");
         rowOfOrder(1150, 100, "ERROR");
         rowOfOrder(1050, 0, "CANCEL");
         return incident;
       },
       "movió más dinero en esta operación después de esta incidencia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modQZ::ConexionBD().execute("DELETE FROM Procesados; DELETE FROM Cola; DELETE FROM MachineJournal;");
    const std::int64_t incident = c.prepare();
    const std::string before = readBack("SELECT * FROM Procesados ORDER BY idQZ");
    const std::string queuedBefore = readBack("SELECT * FROM Cola");
    messages.expect("", c.message);
    EXPECT_EQ(resend(incident), ResendOutcome::Refused);
    EXPECT_EQ(readBack("SELECT * FROM Procesados ORDER BY idQZ"), before);
    EXPECT_EQ(readBack("SELECT * FROM Cola"), queuedBefore);
  }
  // No case may reach the marking step.
  EXPECT_EQ(marked, 0);
}

// A till's ids are its own: a sale it named as one of the program's operations is resent as
// any other sale of the till.
TEST_F(IncidentActionsTest, ATillsSaleNamedAsAProgramsOperationIsResentAsAnyOther) {
  // Each id is a code the program uses for its own operations, but on a till row it is just the
  // sale's id and is queued as it stands.
  for (const char* id1 : {"PAGO", "VACIADO", "PAGO_CAMBIO", "CASHBOXCONTROL"}) {
    SCOPED_TRACE(id1);
    modQZ::ConexionBD().execute("DELETE FROM Procesados; DELETE FROM Cola;");
    const std::int64_t incident = storeIncident(id1, 1250);
    messages.expect("", "¿Desea reenviar esta operación", 6);
    EXPECT_EQ(resend(incident), ResendOutcome::Resent);
    EXPECT_EQ(readBack("SELECT importe, id1, terminal FROM Cola"), std::string("(1250, '") + id1 + "', 'TPV2')\n");
  }
}

TEST_F(IncidentActionsTest, AManualChargeIsResentUnderItsCode) {
  // A machine incident is queued with id1 COBRO_MANUAL and terminal QZ.
  const std::int64_t incident = store(StoredRow::machine("COBRO_MANUAL", 800, 0, 0).withEstado("ERROR"));
  StoredRow charged = StoredRow::machine("COBRO_MANUAL", 500, 500, 0);
  store(charged);  // another manual charge that went well is no reason to refuse
  messages.expect("", "¿Desea reenviar", kYes);
  EXPECT_EQ(resend(incident), ResendOutcome::Resent);
  EXPECT_EQ(readBack("SELECT importe, id1, terminal FROM Cola"), "(800, 'COBRO_MANUAL', 'QZ')\n");
}

// The amount queued is the sale amount less what the machine kept net, where net is taken minus
// paid out. 1250 - (1000 - 200) = 450, and -5000 - (0 - 2000) = -3000. When nothing remains, or
// more than the amount was kept (1250 - 2000), the resend is refused.
TEST_F(IncidentActionsTest, AResendAsksOnlyForWhatTheMachineHasNotYetTakenOrPaid) {
  struct Case {
    const char* what;
    StoredRow incident;
    std::optional<std::int64_t> queued;  // nothing: refused
    const char* refusal = "";
  };
  // A machine manual charge in ERROR. The two till cases check that CANCEL and ERROR till rows
  // follow the same arithmetic.
  const auto manual = [](std::int64_t amount, std::int64_t cobrado, std::int64_t devuelto) {
    return StoredRow::machine("COBRO_MANUAL", amount, cobrado, devuelto).withEstado("ERROR");
  };
  const Case cases[] = {
      {"charge taken whole, change given", manual(1250, 2000, 750), std::nullopt, "No queda nada por cobrar"},
      {"charge taken beyond its amount", manual(1250, 2000, 0), std::nullopt, "No queda nada por cobrar"},
      {"charge taken in part", manual(1250, 500, 0), 750},
      {"till's charge taken in part, change given", StoredRow::till("TPV1", 1250, 1000, 200).withEstado("CANCEL"), 450},
      {"charge of which nothing was taken", manual(1250, 0, 0), 1250},
      {"payout paid whole", manual(-5000, 0, 5000), std::nullopt, "No queda nada por pagar"},
      {"payout paid in part", manual(-5000, 0, 2000), -3000},
      {"till's refund paid in part", StoredRow::till("TPV1", -1500, 0, 500).withEstado("ERROR"), -1000},
      {"payout of which nothing was paid", manual(-5000, 0, 0), -5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modQZ::ConexionBD().execute("DELETE FROM Procesados; DELETE FROM Cola; DELETE FROM MachineJournal;");
    const std::int64_t incident = store(c.incident);
    // A resent order has creditoError and manual at 0. A refused one queues nothing and leaves the
    // incident's state as it was stored.
    if (c.queued) {
      messages.expect("", "¿Desea reenviar", kYes);
      EXPECT_EQ(resend(incident), ResendOutcome::Resent);
      EXPECT_EQ(readBack("SELECT importe, creditoError, manual FROM Cola"),
                "(" + std::to_string(*c.queued) + ", 0, 0)\n");
    } else {
      messages.expect("", c.refusal);
      EXPECT_EQ(resend(incident), ResendOutcome::Refused);
      EXPECT_EQ(readBack("SELECT COUNT(*) FROM Cola"), "(0,)\n");
      EXPECT_EQ(readBack("SELECT estado FROM Procesados"), "('" + c.incident.estado + "',)\n");
    }
  }
}

// Answering no declines without marking. Both failures below end with no queued order, no history
// row and the state still ERROR, so queuing and marking succeed or fail together.
TEST_F(IncidentActionsTest, NoChangesNothingAndAFailedStepUndoesTheOther) {
  const std::int64_t incident = storeIncident("1234", 1250);
  messages.expect("", "¿Desea reenviar", kNo);
  EXPECT_EQ(resend(incident), ResendOutcome::Declined);
  EXPECT_EQ(marked, 0);

  // The queue refuses the order.
  modQZ::ConexionBD().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON Cola BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  messages.expect("", "¿Desea reenviar", kYes);
  messages.expect("", "No se ha podido reenviar");
  EXPECT_EQ(resend(incident), ResendOutcome::Failed);
  modQZ::ConexionBD().execute("DROP TRIGGER refuse;");

  // The incident will not take its new state.
  modQZ::ConexionBD().execute(
      "CREATE TRIGGER keep BEFORE UPDATE ON Procesados BEGIN SELECT RAISE(IGNORE); END;");
  messages.expect("", "¿Desea reenviar", kYes);
  messages.expect("", "No se ha podido reenviar");
  EXPECT_EQ(resend(incident), ResendOutcome::Failed);

  EXPECT_EQ(readBack("SELECT estado FROM Procesados"), "('ERROR',)\n");
  EXPECT_EQ(readBack("SELECT COUNT(*) FROM Cola"), "(0,)\n");
  EXPECT_EQ(readBack("SELECT COUNT(*) FROM historial"), "(0,)\n");
}

// The incident leaves the open period with idCierre -1 and keeps its REENVIADO state. The
// completed charge is answered yes and marked, but keeps OK and 0.
TEST_F(IncidentActionsTest, ADiscardTakesOnlyAnIncidentOutOfThePeriod) {
  const std::int64_t incident = store(StoredRow::till("TPV1", 500, 0, 0).withEstado("REENVIADO"));
  const std::int64_t charge = store(StoredRow::till("TPV1", 500, 500, 0));
  messages.expect("", "¿Desea eliminar y descartar esta incidencia?", kNo);
  EXPECT_FALSE(descartarIncidencia(incident, [this] { ++marked; }));
  EXPECT_EQ(marked, 0);
  messages.expect("", "descartar esta incidencia", kYes);
  messages.expect("", "descartar esta incidencia", kYes);
  EXPECT_TRUE(descartarIncidencia(incident, [this] { ++marked; }));
  EXPECT_TRUE(descartarIncidencia(charge, [this] { ++marked; }));
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(readBack("SELECT estado, idCierre FROM Procesados ORDER BY idQZ"), "('REENVIADO', -1)\n('OK', 0)\n");
}

// Every open-period row whose state is not exactly "OK" gets idCierre -1, including a lowercase
// "ok". A row in closing 4 keeps its closing.
TEST_F(IncidentActionsTest, ArchivingTakesEveryIncidentOfThePeriod) {
  store(StoredRow::till("TPV1", 500, 0, 0).withEstado("ERROR"));
  store(StoredRow::till("TPV1", 500, 0, 0).withEstado("ok"));
  store(StoredRow::till("TPV1", 500, 500, 0));
  store(StoredRow::till("TPV1", 500, 0, 0).withEstado("CANCEL").inClosing(4));
  messages.expect("Descartar incidencias", "¿Desea archivar todas las incidencias mostradas?", kNo);
  EXPECT_FALSE(archivarIncidencias());
  messages.expect("Descartar incidencias", "archivar", kYes);
  EXPECT_TRUE(archivarIncidencias());
  EXPECT_EQ(readBack("SELECT estado, idCierre FROM Procesados ORDER BY idQZ"),
            "('ERROR', -1)\n('ok', -1)\n('OK', 0)\n('CANCEL', 4)\n");
}

// Only the user of role 1 may give the word; role 2 is refused. A typed amount of 6000 exceeds the
// 5000 payout and is declined without booking anything. A typed 2000 that nothing confirms needs a
// deliberate yes, and then books a CANCEL row of -5000, 0 taken and 2000 paid out. The journal's
// booked becomes the incident key and the new key. After that the incident refuses, naming the
// user who gave the word.
TEST_F(IncidentActionsTest, AWordOnAnOperationNeedsThePayoutRightAndAnAmountItCanHaveMoved) {
  const std::int64_t incident = storeUntoldCall("COBRO_MANUAL", "unexplained");
  // Two users with empty passwords and roles 1 and 2, one for the refusal and one allowed to give
  // the word.
  modQZ::ConexionBD().execute("INSERT INTO Usuarios (nombre, password, rol) VALUES ('berta', '', 1), ('carlos', '', 2)");
  GlobalVars::seguretat().TornarCalcularValidar = true;
  ScriptedLoginPrompt login;
  login.expectLogin({"carlos", 2});
  messages.expect("Usuarios", "Usuario no autorizado");
  EXPECT_EQ(resend(incident, 2000), ResendOutcome::Refused);

  login.expectLogin({"berta", 1});
  messages.expect("Operación interrumpida", "¿Movió la máquina exactamente el importe", kNo);
  messages.expect("Operación interrumpida", "no puede ser negativo ni superar");
  EXPECT_EQ(resend(incident, 6000), ResendOutcome::Declined);
  // The declined attempt must add no row to Procesados.
  EXPECT_EQ(readBack("SELECT count(*) FROM Procesados"), "(1,)\n") << "nothing is booked";

  login.expectLogin({"berta", 1});
  messages.expect("Operación interrumpida", "¿Movió la máquina exactamente el importe", kNo);
  messages.expect("Operación interrumpida", "nada confirma lo indicado", kNo);
  EXPECT_EQ(resend(incident, 2000), ResendOutcome::Declined) << "no figure bears it out: a yes on purpose";

  login.expectLogin({"berta", 1});
  messages.expect("Operación interrumpida", "¿Movió la máquina exactamente el importe", kNo);
  messages.expect("Operación interrumpida", "nada confirma lo indicado", kYes);
  EXPECT_EQ(resend(incident, 2000), ResendOutcome::WordBooked);
  EXPECT_EQ(readBack("SELECT id1, importeVenta, cobrado, devuelto, estado FROM Procesados WHERE idQZ > " +
                     std::to_string(incident)),
            "('COBRO_MANUAL', -5000, 0, 2000, 'CANCEL')\n");
  EXPECT_EQ(readBack("SELECT recovery, booked FROM MachineJournal"),
            "('confirmed', '" + std::to_string(incident) + "," + std::to_string(incident + 1) + "')\n");
  messages.expect("", "ya está registrado según berta;");
  EXPECT_EQ(resend(incident), ResendOutcome::Refused) << "the word is given once";
}

// With no queued order left, a yes to the exact amount asks for no typed figure. It books the
// whole 5000 as paid out, in ERROR state, and marks the journal confirmed.
TEST_F(IncidentActionsTest, AWordOnAChargeWhoseOrderHasLeftTheQueueIsGivenAtTheRegister) {
  const std::int64_t incident = storeUntoldCall("ENVIARQZ", "unknown");
  messages.expect("Operación interrumpida", "¿Movió la máquina exactamente el importe", kYes);
  messages.expect("Operación interrumpida", "nada confirma lo indicado", kYes);
  EXPECT_EQ(resend(incident), ResendOutcome::WordBooked);
  EXPECT_EQ(readBack("SELECT importeVenta, cobrado, devuelto, estado FROM Procesados WHERE idQZ > " +
                     std::to_string(incident)),
            "(-5000, 0, 5000, 'ERROR')\n");
  EXPECT_EQ(readBack("SELECT recovery FROM MachineJournal"), "('confirmed',)\n");
}
