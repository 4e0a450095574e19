#!/usr/bin/env python3
"""The real tessivane under Xvfb, run as an ordinary user, while its database's storage fails
and comes back: the queue's passes write the failure once and try again a second later (not
at every pass), the cashier is told once, in words, while it lasts, and once the storage is
back the monitor charges the order that waited, whether or not the message was read, and takes
new ones; a journal that the fault left write-protected is given back its rights, so the
monitor goes on by itself."""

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

    def add_once_the_storage_is_back(self, id1, amount):
        """A till's order, asked again while the monitor still answers "NOK|Failed"."""
        deadline = time.monotonic() + 30
        replies = []
        while time.monotonic() < deadline:
            with self.monitor.till() as till:
                replies.append(till.add(id1, amount))
            if replies[-1] == "OK|Added":
                return
            time.sleep(0.2)
        self.fail("the order %s was not taken: %s" % (id1, sorted(set(replies))))

    def start_with_a_charged_order(self, id1):
        """The monitor started, an order charged; the windows it shows then."""
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add(id1, 1000), "OK|Added")
        self.monitor.wait_until(lambda: self.charged() == [(id1, "OK")], what="the first order charged")
        return shown

    def set_connector_busy(self, busy):
        """The connector program's busy flag, which holds the queue's passes off while it is 1."""
        key = self.monitor.folder / "root" / "registry" / "Software" / "Morvantile" / "DEDiraravez"
        key.mkdir(parents=True, exist_ok=True)
        (key / "Activo").write_text("1" if busy else "0")

    def test_a_folder_in_the_way_of_the_journal_is_told_once_and_the_monitor_goes_on_once_it_is_gone(self):
        shown = self.start_with_a_charged_order("F1")

        # An order waits to be charged when the storage fails: every pass meets the failure.
        self.set_connector_busy(True)
        self.monitor.wait_until(lambda: "TIMER_COLA_DEDIRARAVEZ_ACTIVO" in self.monitor.day_log(),
                                what="the passes held off")
        with self.monitor.till() as till:
            self.assertEqual(till.add("F2", 1200), "OK|Added")
        in_the_way = self.monitor.home / "Tessivan2.mdb-journal"
        in_the_way.mkdir()
        try:
            self.set_connector_busy(False)
            self.monitor.wait_until(self.error_lines, what="the failure written")
            time.sleep(3)
            self.assertEqual(len(self.error_lines()), 1, "once, not at every pass:\n" + "\n".join(self.error_lines()[:5]))
            self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the cashier told")
            with self.monitor.till() as till:
                self.assertEqual(till.add("F3", 1300), "NOK|Failed")
        finally:
            in_the_way.rmdir()
        # Nobody has read the message yet: the waiting order is charged all the same.
        self.monitor.wait_until(lambda: self.charged() == [("F1", "OK"), ("F2", "OK")], what="the waiting order charged")
        self.assertEqual(len(self.monitor.new_windows(shown)), 1, "told once")
        self.monitor.answer_new_windows(shown)
        self.add_once_the_storage_is_back("F3", 1300)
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

        self.add_once_the_storage_is_back("J2", 1200)
        self.monitor.wait_until(lambda: self.charged() == [("J1", "OK"), ("J2", "OK")], what="the order charged")
        self.assertIn("TIMER_COLA_DIARIO_RESTAURADO: %s-journal" % database, self.monitor.day_log())
        self.assertFalse(Path(str(database) + "-journal").exists(), "rolled back")
        self.assertEqual(self.monitor.query("SELECT count(*) FROM historial WHERE id = 'caught by the fault'"), [(0,)])
        self.assertLessEqual(len(self.error_lines()), 2, "\n".join(self.error_lines()[:5]))
        self.assertEqual(self.monitor.new_windows(shown), set(), "mended by itself, nothing to tell")
        self.monitor.close()
        self.exited()


if __name__ == "__main__":
    main()
