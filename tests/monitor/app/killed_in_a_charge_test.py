#!/usr/bin/env python3
"""The tessivane program killed (SIGKILL) while the machine takes an order's money, then
started again on the same folder: its start-up settles the interrupted charge before anything
can reach the machine, turning the order manual with an incident, and charges nothing again.
Another program holding the database across the charge's return loses nothing either."""

import sys
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from lock_across_return import hold_across_return  # noqa: E402
from reconciliation import reconcile  # noqa: E402
from running_monitor import MonitorTest  # noqa: E402


class KilledInAChargeTest(MonitorTest):
    def test_killed_during_the_call_the_restart_turns_the_order_manual_uncharged(self):
        self.monitor.set_machine_script("Charge ok delay_ms=5000\n")
        self.monitor.start()
        with self.monitor.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        self.monitor.wait_until(lambda: self.monitor.query("SELECT state FROM MachineJournal") == [("calling",)],
                                what="the charge under way")
        self.monitor.kill()

        self.monitor.set_machine_script("")
        self.monitor.start()
        self.monitor.wait_until(
            lambda: self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0] == 0,
            what="the journal settled")
        with self.monitor.till() as till:
            self.assertEqual(till.state("K1"), "OK|PENDING")
        time.sleep(0.5)  # a pass of the AUTO queue would charge an order left sendable now
        self.monitor.end()

        self.assertEqual([row for row in self.monitor.ledger() if row[0] == "Charge"], [])
        self.assertEqual(self.monitor.query("SELECT manual FROM Cola WHERE id1 = 'K1'"), [(1,)])
        self.assertEqual(self.monitor.query("SELECT estado, cobrado, error FROM Procesados WHERE id1 = 'K1'"),
                         [("ERROR", 0, "Cobro interrumpido: compruebe la máquina")])

    def test_a_database_held_across_the_charges_return_records_the_charge_once(self):
        self.monitor.set_machine_script("Charge ok delay_ms=1500\n")
        self.monitor.start()
        held = []
        holder = threading.Thread(target=lambda: held.append(hold_across_return(
            self.monitor.home / "Tessivan2.mdb", self.monitor.home / "simulated_machine" / "ledger", "read")))
        holder.start()
        with self.monitor.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        holder.join()
        self.assertEqual(held, [True], "the lock was taken before the charge returned")
        self.monitor.wait_until(
            lambda: self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0] == 0,
            what="the charge recorded")
        self.monitor.kill()

        self.monitor.set_machine_script("")
        self.monitor.start()
        with self.monitor.till() as till:
            self.assertEqual(till.state("K1"), "OK|OK")
        time.sleep(0.5)  # a pass of the AUTO queue would charge an order left sendable now
        self.monitor.end()

        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 4321)])
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb",
                                   self.monitor.home / "simulated_machine" / "ledger"), [])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: %s TESSIVANE [unittest arguments]" % sys.argv[0])
    MonitorTest.program = sys.argv.pop(1)
    unittest.main()
