#!/usr/bin/env python3
"""The real tessivane under Xvfb, run as an ordinary user, when its database file is removed
while it runs (a cleaning script, a mistaken delete): it puts the file back with everything it
held open, tells the cashier once, and goes on, its message unanswered, but for the charges,
which wait for the answer; while it cannot (its folder write-protected) the cashier is told so
and the tills are refused, until it can. Removed during a charge, the charge's money is booked in
the file put back."""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import MonitorTest, main, ordinary_user  # noqa: E402


class DatabaseRemovedTest(MonitorTest):
    user = ordinary_user()

    def database(self):
        return self.monitor.home / "Tessivan2.mdb"

    def add(self, id1, amount):
        with self.monitor.till() as till:
            return till.add(id1, amount)

    def test_a_removed_database_is_put_back_with_what_it_held_once_its_folder_can_be_written(self):
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        self.assertEqual(self.add("D1", 1000), "OK|Added")
        self.monitor.wait_until(lambda: self.charged() == [("D1", "OK")], what="the first order charged")

        self.monitor.set_connector_busy(True)
        self.monitor.wait_until(lambda: "TIMER_COLA_DEDIRARAVEZ_ACTIVO" in self.monitor.day_log(),
                                what="the passes held off")
        self.database().unlink()
        os.chmod(self.monitor.home, 0o500)
        try:
            self.monitor.set_connector_busy(False)
            self.monitor.wait_until(lambda: "BASEDATOS_DESAPARECIDA" in self.monitor.day_log(), what="the loss logged")
            self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the cashier told")
            self.assertEqual(len(self.monitor.new_windows(shown)), 1, "told once")
            self.assertEqual(self.add("D2", 1200), "NOK|Failed")
        finally:
            os.chmod(self.monitor.home, 0o700)

        # The file comes back with what the monitor held, the message unanswered; a new order is
        # taken, and charged once the message is answered.
        self.monitor.add_until_taken("D2", 1200)
        self.assertIn("BASEDATOS_REPUESTA", self.monitor.day_log())
        self.assertEqual(self.database().stat().st_mode & 0o777, 0o600)
        self.charged_once_the_box_is_answered(shown, "D2")
        self.monitor.close()
        self.exited()

    def test_a_database_removed_during_a_charge_books_the_charge_in_the_file_put_back(self):
        # The call runs until the file is gone, however long the test takes to remove it.
        go = self.monitor.folder / "go"
        self.monitor.set_machine_script("Charge ok until=%s\n" % go)
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        self.assertEqual(self.add("C1", 700), "OK|Added")
        self.monitor.wait_until(lambda: self.monitor.query("SELECT count(*) FROM MachineJournal")[0][0] == 1,
                                what="the charge's call journaled")
        self.database().unlink()
        go.touch()
        # Nobody answers the message: the charge is booked in the file put back.
        self.monitor.wait_until(lambda: self.database().exists() and self.charged() == [("C1", "OK")]
                                and self.unsettled() == 0, what="the charge booked")
        with self.monitor.till() as till:
            self.assertEqual(till.state("C1"), "OK|OK")
        self.assertEqual([row[:3] for row in self.monitor.ledger()], [("Charge", 700, 700)])
        self.assertEqual(len(self.monitor.new_windows(shown)), 1, "told once")
        self.monitor.answer_new_windows(shown)
        self.monitor.close()
        self.exited()


if __name__ == "__main__":
    main()
