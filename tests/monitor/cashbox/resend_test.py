#!/usr/bin/env python3
"""An incident resent from the registers is charged once by the payment road, and the till
that asks for its order sees it pending, then charged."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from road import WAIT_SECONDS, Road  # noqa: E402

ROAD = None
RESEND = None


class ResendTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="history-resend-")
        # The charge waits until the till has seen its order pending, however slowly the test runs.
        self.go = Path(self.folder.name) / "go"
        self.road = Road(ROAD, self.folder.name, mode="AUTO", machine_script="Charge ok until=%s\n" % self.go).start()

    def tearDown(self):
        self.go.touch()  # a charge still held would keep the road from quitting
        self.road.stop()
        self.folder.cleanup()

    def test_the_resent_order_is_charged_once(self):
        with self.road.database() as database:
            incident = database.execute(
                "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, "
                "idcaja, terminal, vendedor, formapago, error, idCierre, idcola) VALUES ('2025-01-31 10:00:00', "
                "'2025-01-31 10:00:00', 1250, 0, 0, 'ERROR', '1234', '', 3, 'TPV1', 'Ana', 'EFECTIVO', "
                "'Error 27', 0, 0)").lastrowid
        resend = subprocess.run([RESEND, str(incident)], capture_output=True, text=True, timeout=WAIT_SECONDS,
                                env=self.road.environment())
        self.assertIn("OUTCOME RESENT", resend.stdout, resend.stdout + resend.stderr)

        with self.road.till() as till:
            self.assertEqual(till.state("1234"), "OK|PENDING")
            self.go.touch()
            self.road.wait_until(lambda: till.state("1234") == "OK|OK", what="the charge")
        charges = [row for row in self.road.ledger() if row[0] == "Charge"]
        self.assertEqual(charges, [("Charge", 1250, 1250, 0, True, 0)])
        self.assertEqual(self.road.query("SELECT estado FROM Procesados WHERE idQZ = ?", incident), [("REENVIADO",)])
        self.assertEqual(self.road.query("SELECT COUNT(*) FROM Cola"), [(0,)])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: %s PAYMENT_ROAD RESEND_INCIDENT [unittest arguments]" % sys.argv[0])
    ROAD, RESEND = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
