#!/usr/bin/env python3
"""The real tessivane under Xvfb, run as an ordinary user, while its database's storage fails
and comes back: the queue's passes write the failure once and try again a second later (not
at every pass), the cashier is told once, in words, while it lasts, and once the storage is
back the monitor charges the order that waited once the message is answered (no charge starts
beneath a box that waits), and takes new ones; a journal that the fault left write-protected is
given back its rights, so the monitor goes on by itself. A charge whose recording the storage
refuses is booked once the storage is back, while its message (which names the storage, not the
machine) waits; a charge from the queue that meets a folder it cannot write is told as the
storage's failure, and waits for it, and for the message's answer, in the mode it was in."""

import os

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import MonitorTest, main, ordinary_user, switch_to  # noqa: E402

ERROR_LINE = "TIMER_COLA_ERROR_"

# A writer of the monitor's user, its connection open, caught by the storage fault: the file
# made read-only (its new journal takes the file's mode), then the folder (the commit cannot
# delete that journal), then both given back; the writer ends there, as a killed program would,
# and leaves its journal behind: hot, and write-protected.
LEAVE_A_WRITE_PROTECTED_JOURNAL = r"""
import os, sqlite3, sys
database = sys.argv[1]
folder = os.path.dirname(database)
writer = sqlite3.connect(database, isolation_level=None, timeout=10)
os.chmod(database, 0o400)
writer.execute("BEGIN IMMEDIATE")
writer.execute("INSERT INTO historial (id, fecha) VALUES ('caught by the fault', '2025-01-31 10:00:00')")
os.chmod(folder, 0o500)
try:
    writer.execute("COMMIT")
except sqlite3.Error as error:
    print("commit:", error)
os.chmod(folder, 0o700)
os.chmod(database, 0o600)
print("journal left with mode %o" % (os.stat(database + "-journal").st_mode & 0o777), flush=True)
os._exit(0)
"""


class StorageFaultTest(MonitorTest):
    user = ordinary_user()

    def error_lines(self):
        return [line for line in self.monitor.day_log().splitlines() if ERROR_LINE in line]

    def start_with_a_charged_order(self, id1):
        """The monitor started, an order charged; the windows it shows then."""
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add(id1, 1000), "OK|Added")
        self.monitor.wait_until(lambda: self.charged() == [(id1, "OK")], what="the first order charged")
        return shown

    def write_protect(self):
        """The program's folder and its database made read-only, as a failing storage does."""
        os.chmod(self.monitor.home / "Tessivan2.mdb", 0o400)
        os.chmod(self.monitor.home, 0o500)

    def give_back_the_storage(self):
        os.chmod(self.monitor.home, 0o700)
        os.chmod(self.monitor.home / "Tessivan2.mdb", 0o600)

    def cashier_reads_the_box(self, shown):
        """Waits for the box that tells the cashier and points at it, as a cashier reading it
        would."""
        self.monitor.point_at_new_window(shown)

    def calling(self):
        return self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state = 'calling'")[0][0]

    def test_a_folder_in_the_way_of_the_journal_is_told_once_and_the_monitor_goes_on_once_it_is_gone(self):
        shown = self.start_with_a_charged_order("F1")

        # An order waits to be charged when the storage fails: every pass meets the failure.
        self.monitor.set_connector_busy(True)
        self.monitor.wait_until(lambda: "TIMER_COLA_DEDIRARAVEZ_ACTIVO" in self.monitor.day_log(),
                                what="the passes held off")
        with self.monitor.till() as till:
            self.assertEqual(till.add("F2", 1200), "OK|Added")
        in_the_way = self.monitor.home / "Tessivan2.mdb-journal"
        in_the_way.mkdir()
        try:
            self.monitor.set_connector_busy(False)
            self.monitor.wait_until(self.error_lines, what="the failure written")
            time.sleep(3)
            self.assertEqual(len(self.error_lines()), 1, "once, not at every pass:\n" + "\n".join(self.error_lines()[:5]))
            self.cashier_reads_the_box(shown)
            with self.monitor.till() as till:
                self.assertEqual(till.add("F3", 1300), "NOK|Failed")
        finally:
            in_the_way.rmdir()
        self.charged_once_the_box_is_answered(shown, "F2")
        self.monitor.add_until_taken("F3", 1300)
        self.monitor.wait_until(lambda: len(self.charged()) == 3, what="a new order charged")
        self.assertEqual(len(self.error_lines()), 1)
        self.monitor.close()
        self.exited()

    def test_a_journal_the_fault_left_write_protected_is_given_back_and_the_monitor_goes_on(self):
        shown = self.start_with_a_charged_order("J1")

        database = self.monitor.home / "Tessivan2.mdb"
        writer = subprocess.run([sys.executable, "-c", LEAVE_A_WRITE_PROTECTED_JOURNAL, str(database)], check=True,
                                timeout=60, preexec_fn=switch_to(self.user), capture_output=True, text=True)
        self.assertIn("journal left with mode 400", writer.stdout)

        self.monitor.add_until_taken("J2", 1200)
        self.monitor.wait_until(lambda: self.charged() == [("J1", "OK"), ("J2", "OK")], what="the order charged")
        self.assertIn("TIMER_COLA_DIARIO_RESTAURADO: %s-journal" % database, self.monitor.day_log())
        self.assertFalse(Path(str(database) + "-journal").exists(), "rolled back")
        self.assertEqual(self.monitor.query("SELECT count(*) FROM historial WHERE id = 'caught by the fault'"), [(0,)])
        self.assertLessEqual(len(self.error_lines()), 2, "\n".join(self.error_lines()[:5]))
        self.assertEqual(self.monitor.new_windows(shown), set(), "mended by itself, nothing to tell")
        self.monitor.close()
        self.exited()

    def test_a_charge_whose_recording_the_storage_refuses_is_booked_once_it_is_back_while_its_message_waits(self):
        # The call runs until the storage has failed, however long the test takes to fail it.
        go = self.monitor.folder / "go"
        self.monitor.set_machine_script("Charge ok until=%s\n" % go)
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add("W1", 101), "OK|Added")
        self.monitor.wait_until(self.calling, what="the charge's call journaled")
        self.write_protect()
        go.touch()
        try:
            self.monitor.wait_until(lambda: "ENVIARQZ_1_SIN_REGISTRAR_ERROR_" in self.monitor.day_log(),
                                    what="the recording refused")
            self.cashier_reads_the_box(shown)
        finally:
            self.give_back_the_storage()
        # Nobody answers the message: the charge is booked all the same, and the till told.
        self.monitor.wait_until(lambda: self.charged() == [("W1", "OK")] and self.unsettled() == 0,
                                what="the charge booked with its message unanswered")
        with self.monitor.till() as till:
            self.assertEqual(till.state("W1"), "OK|OK")
            # Nothing was taken for the machine's failure: the next order is charged by itself, once
            # the message is answered.
            self.assertEqual(till.add("W2", 102), "OK|Added")
        self.charged_once_the_box_is_answered(shown, "W2")
        self.assertEqual([row[:3] for row in self.monitor.ledger()], [("Charge", 101, 101), ("Charge", 102, 102)])
        self.monitor.close()
        self.exited()

    def test_a_queued_charge_that_meets_a_read_only_folder_is_told_as_the_storage_and_charged_once_it_is_back(self):
        shown = self.start_with_a_charged_order("R1")
        self.monitor.set_connector_busy(True)
        self.monitor.wait_until(lambda: "TIMER_COLA_DEDIRARAVEZ_ACTIVO" in self.monitor.day_log(),
                                what="the passes held off")
        with self.monitor.till() as till:
            self.assertEqual(till.add("R2", 1200), "OK|Added")
        os.chmod(self.monitor.home, 0o500)
        try:
            self.monitor.set_connector_busy(False)
            self.cashier_reads_the_box(shown)
            self.assertEqual(len(self.monitor.new_windows(shown)), 1, "told once")
            self.assertIn("TIMER_COLA_ERROR_1544 - attempt to write a readonly database", self.monitor.day_log())
            self.assertNotIn(">>> Error", self.monitor.day_log(), "not the machine's failure")
        finally:
            os.chmod(self.monitor.home, 0o700)
        # Still in AUTO: the order is charged by itself once the message is answered.
        self.charged_once_the_box_is_answered(shown, "R2")
        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 1000), ("Charge", 1200)])
        self.monitor.close()
        self.exited()


if __name__ == "__main__":
    main()
