#!/usr/bin/env python3
"""payment-road killed (SIGKILL) at every moment of a charge, then started again on the same
folder: what the machine moved is booked once, no order is charged twice (the simulated
machine's ledger, a distinct amount per order) and no acknowledged order is lost."""

import collections
import random
import tempfile
import threading
import time
import unittest

from reconciliation import reconcile
from road import Road, Till, program_from_arguments

PROGRAM = None


# The moments of one charge at which payment-road dies, and the line its next start logs about
# the interrupted charge. None kills it from outside while the machine is still taking the
# customer's money, before any moved: the call waits for a file ({never}) nobody makes.
MOMENTS = [
    ("before the call", ["--kill-at", "before-call"], "", "RECUPERAR_DIARIO_1_1_SIN_MOVIMIENTO"),
    ("while the machine takes the money", None, "Charge ok until={never}\n", "RECUPERAR_DIARIO_1_1_SIN_MOVIMIENTO"),
    ("right after the money moved", ["--kill-at", "after-money-moved"], "Charge ok paidIn=5000\n",
     "RECUPERAR_DIARIO_1_1_SEGUN_SALDO: VALUEINCENTS=4321 MOVEDVALUE=4321"),
    ("after the call returned", ["--kill-at", "after-call"], "",
     "RECUPERAR_DIARIO_1_1_SEGUN_SALDO: VALUEINCENTS=4321 MOVEDVALUE=4321"),
    ("before the recording's commit", ["--kill-at", "before-recording-commit"], "", "RECUPERAR_DIARIO_1_1_COBRADO"),
]


class CrashTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="payment-road-")
        self.road = Road(PROGRAM, self.folder.name, mode="AUTO")

    def tearDown(self):
        if self.road.process and self.road.alive():
            self.road.kill()
        self.folder.cleanup()

    def settled(self):
        return self.road.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0] == 0

    def charges(self, amount):
        return [row for row in self.road.ledger() if row[0] == "Charge" and row[1] == amount]

    def crash_one_charge(self, kill_arguments, script):
        self.road.set_machine_script(script.format(never=self.road.folder / "never"))
        self.road.start(*(kill_arguments or []))
        with self.road.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        if kill_arguments:
            self.road.wait_until_killed()
        else:
            self.road.wait_until(lambda: self.road.query("SELECT state FROM MachineJournal") == [("calling",)],
                                 what="the charge under way")
            self.road.kill()

    def test_a_restart_books_once_what_the_machine_moved_whenever_the_program_died(self):
        for moment, kill_arguments, script, recovery in MOMENTS:
            with self.subTest(moment):
                self.road = Road(PROGRAM, tempfile.mkdtemp(dir=self.folder.name), mode="AUTO")
                try:
                    self.crash_and_restart(kill_arguments, script)
                finally:
                    if self.road.process and self.road.alive():
                        self.road.kill()
                self.assertEqual(len(self.charges(4321)), 1)
                self.assertEqual(self.road.query("SELECT estado, cobrado - devuelto FROM Procesados WHERE id1 = 'K1'"),
                                 [("OK", 4321)])
                self.assertIn(recovery, self.road.day_log())
                self.assertEqual(reconcile(self.road.home / "Tessivan2.mdb",
                                           self.road.home / "simulated_machine" / "ledger", orders={"K1": 4321}), [])

    def crash_and_restart(self, kill_arguments, script):
        self.crash_one_charge(kill_arguments, script)
        self.road.set_machine_script("")
        self.road.start()
        self.road.wait_until(lambda: self.settled() and not self.road.query("SELECT 1 FROM Cola"),
                             what="the order charged and the journal settled")
        time.sleep(0.5)  # a pass of the AUTO queue would charge the order again now
        self.assertEqual(self.road.stop(), 0)

    def test_killed_at_random_moments_of_a_load_run(self):
        self.road.set_machine_script("Charge ok delay_ms=20 repeat\n")
        self.road.start()
        acknowledged = {}
        sent = {}  # every order a till sent, answered or not: a kill may take its answer with it
        stop = threading.Event()
        errors = []
        # While the road is down its old port is free, and another test's road may be given it: a till
        # must only count an answer from a connection made to the road that is running now.
        lifetime = threading.Condition()
        current = {"up": True, "run": 0, "port": self.road.port}

        def same_run(run):
            with lifetime:
                return current["up"] and current["run"] == run

        def till_run(number):
            order = 0
            while not stop.is_set():
                with lifetime:
                    lifetime.wait_for(lambda: current["up"] or stop.is_set())
                    run, port = current["run"], current["port"]
                try:
                    with Till(port, timeout=5) as till:
                        while not stop.is_set():
                            id1 = "R%02d-%04d" % (number, order)
                            amount = 100000 + number * 10000 + order
                            order += 1
                            sent[id1] = amount
                            if till.add(id1, amount) == "OK|Added" and same_run(run):
                                acknowledged[id1] = amount
                            elif not same_run(run):
                                break
                except OSError:
                    time.sleep(0.05)  # the road is down: try again once it is back
                except Exception as error:  # noqa: BLE001
                    errors.append(repr(error))
                    return

        tills = [threading.Thread(target=till_run, args=(number,)) for number in range(8)]
        for till in tills:
            till.start()
        generator = random.Random(4321)
        for _ in range(6):
            time.sleep(generator.uniform(0.3, 1.5))
            with lifetime:
                current["up"] = False
                current["run"] += 1
            self.road.kill()
            self.road.start()
            with lifetime:
                current["up"], current["port"] = True, self.road.port
                lifetime.notify_all()
        time.sleep(0.5)
        with lifetime:
            stop.set()
            lifetime.notify_all()
        for till in tills:
            till.join()
        self.assertEqual(errors, [])
        try:
            self.road.wait_until(lambda: self.road.query("SELECT count(*) FROM Cola WHERE manual = 0")[0][0] == 0,
                                 timeout=600, what="the queue charged")
        except AssertionError:
            print("\n".join(self.road.lines[-10:]), self.road.day_log()[-3000:], sep="\n")
            raise
        self.assertEqual(self.road.stop(), 0)

        rows = collections.Counter(row[0] for row in self.road.query("SELECT id1 FROM Cola") +
                                   self.road.query("SELECT id1 FROM Procesados WHERE idcola > 0"))
        self.assertEqual([id1 for id1 in acknowledged if rows[id1] != 1], [])
        charged = collections.Counter(amount for operation, amount, _, _, ok, _ in self.road.ledger() if ok)
        self.assertEqual([amount for amount, count in charged.items() if count != 1], [])
        self.assertGreater(len(acknowledged), 20)
        self.assertEqual(reconcile(self.road.home / "Tessivan2.mdb", self.road.home / "simulated_machine" / "ledger",
                                   orders=sent), [])
        print("%d orders acknowledged, %d charged, %d left manual" %
              (len(acknowledged), len(charged), self.road.query("SELECT count(*) FROM Cola")[0][0]))


if __name__ == "__main__":
    PROGRAM = program_from_arguments()
    unittest.main()
