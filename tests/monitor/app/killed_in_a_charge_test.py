#!/usr/bin/env python3
"""The tessivane program killed (SIGKILL) while the machine takes an order's money, then
started again on the same folder: its start-up settles the interrupted charge before anything
can reach the machine, turning the order manual with an incident, and charges nothing again.
Another program holding the database across the charge's return loses nothing either."""

import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from lock_across_return import hold_across_return  # noqa: E402
from reconciliation import reconcile  # noqa: E402
from road import Road  # noqa: E402

PROGRAM = None
# The denominations of the simulated machine, each with no piece: the balance read at start-up
# then equals the one stored at the last exit (none yet), so no message waits for an answer.
EMPTY_MACHINE = "".join("%d 0 0\n" % value for value in
                        (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Monitor(Road):
    """The real program with its main window, in AUTO, on the road's folder layout; its order
    server listens on a port of the test's choosing."""

    def __init__(self, program, folder):
        super().__init__(program, folder, mode="AUTO")
        self.port = free_port()
        with (self.home / "Tessivane.ini").open("a", encoding="utf-8", newline="") as ini:
            ini.write("[CONECTOR]\r\nZEVivePort=%d\r\n" % self.port)
        machine = self.home / "simulated_machine"
        machine.mkdir(exist_ok=True)
        (machine / "stock").write_text(EMPTY_MACHINE)

    def start(self):
        self.process = subprocess.Popen([self.program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, env=self.environment(), text=True, bufsize=1)
        self.lines = []
        self._ended = threading.Event()
        threading.Thread(target=self._read, args=(self.process, self.lines, self._ended), daemon=True).start()
        self.wait_until(self.listening, what="the order server listening")
        return self

    def listening(self):
        if self._ended.is_set():
            raise AssertionError("tessivane ended; it printed %r" % self.lines[-20:])
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
            return True
        except OSError:
            return False

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=60)
        self.process.stdin.close()


class KilledInAChargeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tessivane-")
        self.monitor = Monitor(PROGRAM, self.folder.name)

    def tearDown(self):
        if self.monitor.process and self.monitor.alive():
            self.monitor.kill()
        self.folder.cleanup()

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
    PROGRAM = sys.argv.pop(1)
    unittest.main()
