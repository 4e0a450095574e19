#!/usr/bin/env python3
"""Money that goes into or out of the machine while payment-road is down (a technician's refill
or take-out after it died inside a charge) is never taken for the interrupted charge: the order
gets no credit, nothing books it and nothing pays it out; it waits, manual, for a user's word on
what the customer paid. Checked against the machine's own ledger and the order's amount."""

import tempfile
import unittest

from road import Road, program_from_arguments

PROGRAM = None
AMOUNT = 1250


class MoneyMovedWhileDownTest(unittest.TestCase):
    def crash_then_move(self, kill_moment, script, value, pieces):
        """One order charged whole, so the machine's stock is on disk; the second killed at
        `kill_moment`; then `pieces` of `value` moved by hand; then a new start."""
        folder = tempfile.mkdtemp(dir=self.folder.name)
        road = Road(PROGRAM, folder, mode="AUTO")
        road.set_machine_script("Charge ok\n" + script)
        road.start("--kill-at", kill_moment, "--kill-on-charge", "2")
        with road.till() as till:
            self.assertEqual(till.add("K0", 300), "OK|Added")
            road.wait_until(lambda: road.query("SELECT count(*) FROM Procesados WHERE id1 = 'K0'")[0][0] == 1,
                            what="the first order charged")
            self.assertEqual(till.add("K1", AMOUNT), "OK|Added")
        road.wait_until_killed()
        road.move_out_of_band(value, pieces)
        road.set_machine_script("")
        road.start()
        road.wait_until(lambda: road.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0] == 0,
                        what="the interrupted charge settled")
        # A later order charged: AUTO's passes went over the queue since, the oldest order they may
        # send first.
        with road.till() as till:
            self.assertEqual(till.add("W1", 200), "OK|Added")
            road.wait_until(lambda: till.state("W1") == "OK|OK", what="a later order charged")
        road.stop()
        return road

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="payment-road-")

    def tearDown(self):
        self.folder.cleanup()

    def test_a_move_the_charge_cannot_have_made_is_not_taken_for_it(self):
        cases = [
            ("five notes of 10.00 put in after a charge that moved nothing", "before-call", "", 1000, 5),
            ("a note of 20.00 taken out after a charge that moved nothing", "before-call", "", 2000, -1),
            ("ten notes of 10.00 put in after the whole charge", "after-money-moved", "Charge ok\n", 1000, 10),
            ("a note of 5.00 put in after the whole charge", "after-money-moved", "Charge ok\n", 500, 1),
        ]
        for what, kill_moment, script, value, pieces in cases:
            with self.subTest(what):
                road = self.crash_then_move(kill_moment, script, value, pieces)
                charged = sum(paid_in - paid_out for operation, amount, paid_in, paid_out, _, _ in road.ledger()
                              if operation == "Charge" and amount == AMOUNT)
                self.assertLessEqual(charged, AMOUNT)
                self.assertEqual(road.query("SELECT coalesce(creditoError, 0), manual FROM Cola WHERE id1 = 'K1'"),
                                 [(0, 1)], "no credit; the order waits for a user's word")
                self.assertEqual(road.query("SELECT coalesce(sum(cobrado - devuelto), 0) FROM Procesados "
                                            "WHERE id1 = 'K1'"), [(0,)], "nothing is booked for it")
                self.assertEqual([row for row in road.ledger() if row[0] == "Pay" or row[3] != 0], [],
                                 "nothing is paid out")
                self.assertIn("_SIN_EXPLICAR:", road.day_log())


if __name__ == "__main__":
    PROGRAM = program_from_arguments()
    unittest.main()
