#!/usr/bin/env python3
"""An incident resent from the registers is charged once by the payment road, and the till
that asks for its order sees it pending, then charged, a sale the cashier cancelled before
sending it back included."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from reconciliation import reconcile  # noqa: E402
from road import WAIT_SECONDS, Road  # noqa: E402

ROAD = None
CASHIER = None


class CashierBesideTheRoad(unittest.TestCase):
    """A payment-road of its own for each test, and the cashier's clicks beside it."""
    mode = "AUTO"
    machine_script = ""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="history-resend-")
        # A charge scripted "until={go}" waits until the test has seen what it must see during it,
        # however slowly the test runs.
        self.go = Path(self.folder.name) / "go"
        self.road = Road(ROAD, self.folder.name, mode=self.mode,
                         machine_script=self.machine_script.format(go=self.go)).start()

    def tearDown(self):
        self.go.touch()  # a charge still held would keep the road from quitting
        self.road.stop()
        self.folder.cleanup()

    def cashier(self, action, key, outcome):
        """The cashier's click beside the road: "resend" an incident, or "cancel" a queued order;
        what it printed (each message it showed)."""
        done = subprocess.run([CASHIER, action, str(key)], capture_output=True, text=True, timeout=WAIT_SECONDS,
                              env=self.road.environment())
        self.assertIn("OUTCOME " + outcome, done.stdout, done.stdout + done.stderr)
        return done.stdout

    def restart_to_charge_the_resend(self):
        """The road started again in SEMI with an unscripted machine: the resend, alone in the queue,
        is sent by itself."""
        self.assertEqual(self.road.stop(), 0)
        self.road.set_machine_script("")
        self.road.start()
        self.road.wait_until(lambda: self.road.query("SELECT count(*) FROM Cola") == [(0,)], what="the resend charged")


class ResendTest(CashierBesideTheRoad):
    machine_script = "Charge ok until={go}\n"  # held until the till has seen its order pending

    def test_the_resent_order_is_charged_once(self):
        with self.road.database() as database:
            incident = database.execute(
                "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, "
                "idcaja, terminal, vendedor, formapago, error, idCierre, idcola) VALUES ('2025-01-31 10:00:00', "
                "'2025-01-31 10:00:00', 1250, 0, 0, 'ERROR', '1234', '', 3, 'TPV1', 'Ana', 'EFECTIVO', "
                "'Error 27', 0, 0)").lastrowid
        self.cashier("resend", incident, "RESENT")

        with self.road.till() as till:
            self.assertEqual(till.state("1234"), "OK|PENDING")
            self.go.touch()
            self.road.wait_until(lambda: till.state("1234") == "OK|OK", what="the charge")
        charges = [row for row in self.road.ledger() if row[0] == "Charge"]
        self.assertEqual(charges, [("Charge", 1250, 1250, 0, True, 0)])
        self.assertEqual(self.road.query("SELECT estado FROM Procesados WHERE idQZ = ?", incident), [("REENVIADO",)])
        self.assertEqual(self.road.query("SELECT COUNT(*) FROM Cola"), [(0,)])


class CancelledSaleResentTest(CashierBesideTheRoad):
    """A till's sale whose charge jammed, taking nothing, cancelled by the cashier and sent back
    from the incidents register. SEMI sends an order by itself only while it is the only one
    queued, and the jam leaves the road in MANUAL until it starts again."""
    mode = "SEMI"
    machine_script = "Charge error code=12\n"

    def test_the_till_hears_what_became_of_its_sales_money(self):
        with self.road.till() as till:
            self.assertEqual(till.add("T9", 1250, "2026", 3, "TPV1"), "OK|Added")
            self.road.wait_until(lambda: self.road.query("SELECT count(*) FROM Procesados") == [(1,)],
                                 what="the jam's row")
            [(order,)] = self.road.query("SELECT idQZ FROM Cola")
            [(jam,)] = self.road.query("SELECT idQZ FROM Procesados")
            self.cashier("cancel", order, "CANCELLED")
            self.assertEqual(till.state("T9"), "OK|CANCEL")
            self.cashier("resend", jam, "RESENT")
            self.assertEqual(self.road.query("SELECT id1, id2, importe FROM Cola"), [("T9/2026", "", 1250)])
            self.assertEqual(till.state("T9"), "OK|PENDING")
        self.restart_to_charge_the_resend()
        with self.road.till() as till:
            self.assertEqual(till.state("T9"), "OK|OK")
            self.assertEqual(till.state("t9"), "OK|OK")
        self.assertEqual(self.road.query("SELECT id1, importeVenta, estado FROM Procesados ORDER BY idQZ"),
                         [("T9", 1250, "REENVIADO"), ("T9", 1250, "CANCEL"), ("T9/2026", 1250, "OK")])
        self.assertEqual([row[:3] for row in self.road.ledger()], [("Charge", 1250, 1250)])


class SaleUnderAResendsNameTest(CashierBesideTheRoad):
    """A shop whose tills' IDs hold "/": the till's sale "A/B" is charged 5.00; the sale "A" with ID2
    "B" jams, taking nothing, is cancelled and sent back from the incidents register, which queues
    its resend under "A/B". SEMI sends an order by itself only while it is the only one queued, and
    the jam leaves the road in MANUAL until it starts again."""
    mode = "SEMI"
    machine_script = "Charge ok\nCharge error code=12\n"

    def test_each_till_hears_its_own_sale_and_the_resend_is_found_by_its_link(self):
        with self.road.till() as till:
            self.assertEqual(till.add("A/B", 500, "", 2, "TPV2"), "OK|Added")
            self.road.wait_until(lambda: till.state("A/B") == "OK|OK", what="the sale A/B charged")
            self.assertEqual(till.add("A", 1250, "B", 3, "TPV1"), "OK|Added")
            self.road.wait_until(lambda: self.road.query("SELECT count(*) FROM Procesados") == [(2,)],
                                 what="the jam's row")
            [(order,)] = self.road.query("SELECT idQZ FROM Cola")
            [(jam,)] = self.road.query("SELECT idQZ FROM Procesados WHERE id1 = 'A'")
            self.cashier("cancel", order, "CANCELLED")
            self.cashier("resend", jam, "RESENT")
            [(resend, id1, id2)] = self.road.query("SELECT idQZ, id1, id2 FROM Cola")
            self.assertEqual((id1, id2), ("A/B", ""))
            self.assertEqual(till.state("A"), "OK|PENDING")
            self.assertEqual(till.state("A/B"), "OK|OK")

            self.cashier("cancel", resend, "CANCELLED")
            self.assertEqual(till.state("A"), "OK|CANCEL")
            self.assertEqual(till.state("A/B"), "OK|OK")
            self.assertEqual(till.add("A/B", 900), "NOK|Already exists")
            [(cancel,)] = self.road.query("SELECT max(idQZ) FROM Procesados")
            self.cashier("resend", cancel, "RESENT")  # the resend of the resend
            self.assertEqual(till.state("a"), "OK|PENDING")
            self.assertEqual(till.state("A/B"), "OK|OK")
        self.restart_to_charge_the_resend()
        with self.road.till() as till:
            self.assertEqual(till.state("A"), "OK|OK")
            self.assertEqual(till.state("a"), "OK|OK")
            self.assertEqual(till.state("a/b"), "OK|OK")
        self.assertEqual(self.road.query("SELECT id1, estado, reenvioDe FROM Procesados ORDER BY idQZ"),
                         [("A/B", "OK", 0), ("A", "REENVIADO", 0), ("A", "CANCEL", 0),
                          ("A/B", "REENVIADO", jam), ("A/B", "OK", cancel)])
        self.assertEqual([row[:3] for row in self.road.ledger()],
                         [("Charge", 500, 500), ("Charge", 1250, 1250)])
        self.assertEqual(reconcile(self.road.home / "Tessivan2.mdb", self.road.home / "simulated_machine" / "ledger",
                                   orders={"A/B": 500, "A": 1250}), [])


class SaleCancelledInPartTest(CashierBesideTheRoad):
    """A till's sale T9 of 20.00 (ID2 2026) whose charge jammed once the customer had put 5.00 in,
    cancelled by the cashier, who is told what the customer paid and says yes: the till hears its
    sale cancelled, the 5.00 wait on an order of the program's own whose Enviar pays them back,
    and no row of the sale goes back to the queue, nor does the till's order again."""
    mode = "SEMI"
    machine_script = "Charge error code=12 paidIn=500\n"

    def test_the_customers_money_is_owed_back_and_the_sale_stays_cancelled(self):
        with self.road.till() as till:
            self.assertEqual(till.add("T9", 2000, "2026", 3, "TPV1"), "OK|Added")
            self.road.wait_until(lambda: self.road.query("SELECT count(*) FROM Procesados") == [(1,)],
                                 what="the jam's row")
            [(order,)] = self.road.query("SELECT idQZ FROM Cola")
            [(jam,)] = self.road.query("SELECT idQZ FROM Procesados")
            told = self.cashier("cancel", order, "CANCELLED")
            self.assertIn("MESSAGE Anular movimiento | Importe de la operación: ", told)
            self.assertIn("\nEl cliente ya ha pagado: ", told)
            self.assertIn("MESSAGE Cambio debido al cliente | Se le debe el cambio al cliente de COBRO_ANULADO/T9/2026",
                          told)
            self.assertEqual(till.state("T9"), "OK|CANCEL")
            [(cancel,)] = self.road.query("SELECT idQZ FROM Procesados WHERE estado = 'CANCEL'")
            for row in (jam, cancel):
                self.assertIn("COBRO_ANULADO/T9/2026", self.cashier("resend", row, "REFUSED"))
            self.assertEqual(self.road.query("SELECT terminal, id1, id2, importe, creditoError, manual FROM Cola"),
                             [("QZ", "COBRO_ANULADO", "T9/2026", 0, 500, 1)])
            self.assertEqual(till.add("T9", 2000, "2026", 3, "TPV1"), "NOK|Already exists")
            self.assertEqual(till.state("T9"), "OK|CANCEL")
            self.assertEqual(till.state("t9"), "OK|CANCEL")
            self.assertEqual(till.state("COBRO_ANULADO/T9/2026"), "NOK|Not found")
        self.assertEqual(self.road.stop(), 0)
        self.assertEqual([row[:3] for row in self.road.ledger()], [("Charge", 2000, 500)])
        self.assertEqual(reconcile(self.road.home / "Tessivan2.mdb", self.road.home / "simulated_machine" / "ledger",
                                   orders={"T9": 2000}), [])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: %s PAYMENT_ROAD CASHIER [unittest arguments]" % sys.argv[0])
    ROAD, CASHIER = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
