#!/usr/bin/env python3
"""payment-road killed (SIGKILL) at every moment of a charge, then started again on the same
folder: no order is charged twice (the simulated machine's ledger, a distinct amount per order)
and no acknowledged order is lost."""

import collections
import random
import tempfile
import threading
import time
import unittest

from road import Road, Till, program_from_arguments

PROGRAM = None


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

    def restart_and_settle(self):
        self.road.start()
        self.road.wait_until(self.settled, what="the journal settled")
        # Let a few passes run: an order left sendable would be charged now.
        time.sleep(0.5)
        self.assertEqual(self.road.stop(), 0)

    def charges(self, amount):
        return [row for row in self.road.ledger() if row[0] == "Charge" and row[1] == amount]

    def crash_one_charge(self, *kill_arguments):
        self.road.start(*kill_arguments)
        with self.road.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        self.road.wait_until_killed()
        self.restart_and_settle()

    def order_rows(self):
        return (self.road.query("SELECT manual FROM Cola WHERE id1 = 'K1'"),
                self.road.query("SELECT estado, cobrado, error FROM Procesados WHERE id1 = 'K1' ORDER BY idQZ"))

    def test_killed_before_the_call_the_order_turns_manual_uncharged(self):
        self.crash_one_charge("--kill-at", "before-call")
        self.assertEqual(self.charges(4321), [])
        self.assertEqual(self.order_rows(), ([(1,)], [("ERROR", 0, "Cobro interrumpido: compruebe la máquina")]))

    def test_killed_after_the_call_the_charged_order_turns_manual(self):
        self.crash_one_charge("--kill-at", "after-call")
        self.assertEqual(len(self.charges(4321)), 1)
        self.assertEqual(self.order_rows(), ([(1,)], [("ERROR", 0, "Cobro interrumpido: compruebe la máquina")]))

    def test_killed_during_the_call_the_order_turns_manual(self):
        self.road.set_machine_script("Charge ok delay_ms=5000\n")
        self.road.start()
        with self.road.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        self.road.wait_until(lambda: self.road.query("SELECT state FROM MachineJournal") == [("calling",)],
                             what="the charge under way")
        self.road.kill()
        self.road.set_machine_script("")
        self.restart_and_settle()
        self.assertEqual(self.charges(4321), [])
        self.assertEqual(self.order_rows(), ([(1,)], [("ERROR", 0, "Cobro interrumpido: compruebe la máquina")]))

    def test_killed_before_the_recording_commit_the_charge_is_recorded_at_the_next_start(self):
        self.crash_one_charge("--kill-at", "before-recording-commit")
        self.assertEqual(len(self.charges(4321)), 1)
        self.assertEqual(self.order_rows(), ([], [("OK", 4321, "")]))
        self.assertIn("RECUPERAR_DIARIO_1_1_COBRADO", self.road.day_log())

    def test_killed_at_random_moments_of_a_load_run(self):
        self.road.set_machine_script("Charge ok delay_ms=20 repeat\n")
        self.road.start()
        acknowledged = {}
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
        self.road.wait_until(lambda: self.road.query("SELECT count(*) FROM Cola WHERE manual = 0")[0][0] == 0,
                             timeout=600, what="the queue charged")
        self.assertEqual(self.road.stop(), 0)

        rows = collections.Counter(row[0] for row in self.road.query("SELECT id1 FROM Cola") +
                                   self.road.query("SELECT id1 FROM Procesados WHERE idcola > 0"))
        self.assertEqual([id1 for id1 in acknowledged if rows[id1] != 1], [])
        charged = collections.Counter(amount for operation, amount, _, _, ok, _ in self.road.ledger() if ok)
        self.assertEqual([amount for amount, count in charged.items() if count != 1], [])
        self.assertGreater(len(acknowledged), 20)
        print("%d orders acknowledged, %d charged, %d left manual" %
              (len(acknowledged), len(charged), self.road.query("SELECT count(*) FROM Cola")[0][0]))


if __name__ == "__main__":
    PROGRAM = program_from_arguments()
    unittest.main()
