#!/usr/bin/env python3
"""50 tills send 100 orders each to payment-road while AUTO charges them; python3's sqlite3
then checks the database file."""

import collections
import tempfile
import threading
import unittest

from road import Road, program_from_arguments

PROGRAM = None
TILLS = 50
ORDERS = 100


class LoadTest(unittest.TestCase):
    def test_every_acknowledged_order_has_exactly_one_row(self):
        with tempfile.TemporaryDirectory(prefix="payment-road-") as folder:
            road = Road(PROGRAM, folder, mode="AUTO").start()
            # A road left running would hold the suite's output open long after the test failed.
            self.addCleanup(road.kill)
            replies = collections.defaultdict(list)  # ID1 -> replies
            amounts = {}
            start = threading.Barrier(TILLS)
            failures = []

            def till_run(number):
                try:
                    with road.till() as till:
                        start.wait()
                        for order in range(ORDERS):
                            # Every tenth order, two neighbouring tills race for the same ID1.
                            if order % 10 == 0:
                                id1 = "RACE-%02d-%03d" % (number // 2, order)
                                amount = 900000 + (number // 2) * 1000 + order
                            else:
                                id1 = "T%02d-%03d" % (number, order)
                                amount = 100000 + number * 1000 + order
                            amounts[id1] = amount
                            replies[id1].append(till.add(id1, amount, "", number, "TPV%d" % number))
                except Exception as error:  # noqa: BLE001  (reported below)
                    failures.append(repr(error))

            threads = [threading.Thread(target=till_run, args=(number,)) for number in range(TILLS)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            self.assertEqual(failures, [], "payment-road's last lines: %r" % road.lines[-20:])
            self.assertTrue(road.alive())
            self.assertEqual(road.stop(), 0)

            added = {id1 for id1, answers in replies.items() if "OK|Added" in answers}
            for id1, answers in replies.items():
                self.assertEqual(answers.count("OK|Added"), 1, (id1, answers))
                self.assertTrue(all(answer in ("OK|Added", "NOK|Already exists") for answer in answers), answers)
            self.assertEqual(len(added), TILLS * ORDERS * 9 // 10 + TILLS // 2 * ORDERS // 10)

            queued = road.query("SELECT id1 FROM Cola")
            moved = road.query("SELECT id1 FROM Procesados WHERE idcola > 0")
            rows = collections.Counter(row[0] for row in queued + moved)
            self.assertEqual(set(rows), added)
            self.assertEqual([id1 for id1, count in rows.items() if count != 1], [])
            charged = collections.Counter(amount for operation, amount, _, _, ok, _ in road.ledger() if ok)
            self.assertEqual([amount for amount, count in charged.items() if count != 1], [])
            self.assertTrue(set(charged) <= {amounts[id1] for id1 in added})
            print("charged %d of %d orders while they arrived" % (len(charged), len(added)))


if __name__ == "__main__":
    PROGRAM = program_from_arguments()
    unittest.main()
