#!/usr/bin/env python3
"""The auditor's pairing of journal rows with ledger lines, on small files: a call settled from
the machine's holdings that moved nothing net may have had a line that gave all back, or none."""

import sqlite3
import tempfile
import unittest
from pathlib import Path

from reconciliation import reconcile

# A call killed while the machine worked, settled from its holdings: nothing moved net.
KILLED = (1, "ENVIARQZ", 1, 1000, "resolved", 0, 0, 0, "", "holdings")
# The order's next charge, cancelled with 200 given back (Procesados row 1 books it).
CANCELLED = (2, "ENVIARQZ", 1, 1000, "resolved", 0, 200, 200, "1", None)
# Then charged (Procesados row 2).
CHARGED = (3, "ENVIARQZ", 1, 1000, "resolved", 1, 1000, 0, "2", None)


def charge_line(number, paid_in, paid_out, ok):
    return "%d Charge amount=1000 paidIn=%d paidOut=%d ok=%d code=0" % (number, paid_in, paid_out, ok)


class ReconciliationTest(unittest.TestCase):
    def problems(self, calls, ledger):
        with tempfile.TemporaryDirectory() as folder:
            database_path = Path(folder) / "db"
            with sqlite3.connect(database_path) as database:
                database.execute("CREATE TABLE MachineJournal (id INTEGER PRIMARY KEY, operation TEXT, queueId INTEGER, "
                                 "amount INTEGER, state TEXT, ok INTEGER, paidIn INTEGER, paidOut INTEGER, "
                                 "booked TEXT, recovery TEXT, reference TEXT)")
                database.execute("CREATE TABLE Procesados (idQZ INTEGER PRIMARY KEY, cobrado INTEGER, devuelto INTEGER, "
                                 "estado TEXT, idcola INTEGER)")
                database.executemany("INSERT INTO MachineJournal VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')", calls)
                booked = {call[8] for call in calls}
                database.executemany("INSERT INTO Procesados VALUES (?, ?, ?, ?, 1)",
                                     [row for row in ((1, 200, 200, "CANCEL"), (2, 1000, 0, "OK"))
                                      if str(row[0]) in booked])
            ledger_path = Path(folder) / "ledger"
            ledger_path.write_text("".join(line + "\n" for line in ledger))
            return reconcile(database_path, ledger_path)

    def test_a_call_settled_as_moving_nothing_takes_a_line_only_when_the_rest_needs_none(self):
        cases = [
            ("the killed call moved nothing", [KILLED, CANCELLED, CHARGED],
             [charge_line(1, 200, 200, 0), charge_line(2, 1000, 0, 1)], []),
            ("the killed call gave back all it took", [KILLED, CHARGED],
             [charge_line(1, 200, 200, 0), charge_line(2, 1000, 0, 1)], []),
            ("both gave back all they took", [KILLED, CANCELLED, CHARGED],
             [charge_line(1, 200, 200, 0), charge_line(2, 200, 200, 0), charge_line(3, 1000, 0, 1)], []),
            ("a line no call made", [KILLED, CHARGED],
             [charge_line(1, 1000, 0, 1), charge_line(2, 1000, 0, 1)],
             ["ledger line '2 Charge amount=1000 paidIn=1000 paidOut=0 ok=1 code=0' has no journal row",
              "the ledger moved 2000 in all, Procesados books 1000"]),
        ]
        for what, calls, ledger, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.problems(calls, ledger), expected)


if __name__ == "__main__":
    unittest.main()
