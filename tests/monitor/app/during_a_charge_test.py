#!/usr/bin/env python3
"""The real tessivane under Xvfb while the machine takes a slow charge: a ticket scanned
meanwhile is queued and charged after it, and a charged ticket scanned again is told, not
charged; a message raised meanwhile (a scan of the wrong length) waits until the charge is
booked, and the charge is booked while nobody answers it; a close asked meanwhile, by the
close button or by the window manager, is carried out once the charge is recorded, the
button's with its question; a balance reading that fails between a charge and its booking
tells so once the charge is booked."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import BARCODE, MonitorTest, main, xdotool  # noqa: E402


class DuringAChargeTest(MonitorTest):
    ini = BARCODE

    def hold_the_charge(self):
        """The next charge runs until let go, however long the test takes to act meanwhile."""
        self.go = Path(self.folder.name) / "go"
        self.monitor.set_machine_script("Charge ok until=%s\n" % self.go)

    def let_the_charge_go(self):
        self.go.touch()

    def queued(self):
        return self.monitor.query("SELECT id1 FROM Cola ORDER BY idQZ")

    def charging(self):
        """A till's order whose charge has begun at the machine."""
        with self.monitor.till() as till:
            self.assertEqual(till.add("SC1", 1500), "OK|Added")
        self.monitor.wait_until(lambda: "ENVIARQZ_INICIO_CHARGE" in self.monitor.day_log(), what="the charge begun")

    def test_a_scan_during_a_charge_is_queued_and_charged_after_it(self):
        self.hold_the_charge()
        self.monitor.start().started()
        self.charging()
        self.monitor.scan("BBBBB10003507")
        self.monitor.wait_until(lambda: ("BBBBB1",) in self.queued(), what="the scan queued")
        self.assertEqual(self.charged(), [], "the first charge still runs")
        self.let_the_charge_go()
        self.monitor.wait_until(lambda: len(self.charged()) == 2, what="both charged")
        self.assertEqual(self.charged(), [("SC1", "OK"), ("BBBBB1", "OK")])
        self.assertIn("CODIGOBARRAS_AÑADIDO: BBBBB1 - 350", self.monitor.day_log())

        # The charged ticket scanned again: a message names it, nothing is queued or charged.
        shown = set(self.monitor.windows())
        self.monitor.scan("BBBBB10003507")
        self.monitor.answer_new_window(shown)
        self.monitor.wait_until(lambda: "CODIGOBARRAS_COBRADO: BBBBB1" in self.monitor.day_log(),
                                what="the repeat told")
        time.sleep(0.5)
        self.assertEqual(self.queued(), [])
        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 1500), ("Charge", 350)])
        self.monitor.close()
        self.exited()

    def test_a_message_raised_during_a_charge_waits_and_the_charge_is_booked_unanswered(self):
        self.monitor.set_machine_script("Charge ok delay_ms=3000\n")
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        self.charging()
        self.monitor.scan("123")  # the barcode settings ask for 13 characters
        self.monitor.wait_until(lambda: self.monitor.ledger(), what="the money moved")
        # Nobody answers the length message: the charge is booked all the same.
        self.monitor.wait_until(lambda: self.charged() == [("SC1", "OK")] and self.unsettled() == 0,
                                what="the charge booked with the message unanswered")
        with self.monitor.till() as till:
            self.assertEqual(till.state("SC1"), "OK|OK")
        # The message waited its turn: it shows once the charge is booked, and is answered then.
        self.monitor.answer_new_window(shown)
        self.monitor.wait_until(lambda: set(self.monitor.windows()) == shown, what="the message answered")
        self.assertEqual(self.queued(), [])
        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 1500)])
        self.monitor.close()
        self.exited()

    def test_a_balance_reading_that_fails_after_a_charge_does_not_hold_its_booking(self):
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add("MAX", 2147483647), "OK|Added")
        self.monitor.wait_until(lambda: self.charged() == [("MAX", "OK")], what="the largest order charged")
        # The machine now holds more than a reading can add up: the next charge's reading fails.
        with self.monitor.till() as till:
            self.assertEqual(till.add("ONE", 1), "OK|Added")
        self.monitor.wait_until(lambda: self.charged() == [("MAX", "OK"), ("ONE", "OK")] and self.unsettled() == 0,
                                what="the charge booked with the reading's message unanswered")
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the failed reading told")
        self.assertEqual([row[:3] for row in self.monitor.ledger()], [("Charge", 2147483647, 2147483647),
                                                                     ("Charge", 1, 1)])
        self.monitor.answer_new_windows(shown)
        self.monitor.close()
        self.exited()

    def test_the_close_button_during_a_charge_asks_once_the_charge_is_recorded(self):
        self.hold_the_charge()
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        self.charging()
        self.monitor.click_close_button_once()
        time.sleep(1)  # time for a question that should not come
        self.assertEqual(self.monitor.new_windows(shown), set(), "no question while the machine works")
        self.assertEqual(self.charged(), [])
        self.let_the_charge_go()
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the close question")
        self.assertEqual(self.charged(), [("SC1", "OK")], "the question comes once the charge is recorded")
        self.monitor.answer_new_window(shown)
        self.exited()
        self.assertEqual(self.unsettled(), 0)

    def test_a_window_manager_close_during_a_charge_ends_the_program_once_it_is_recorded(self):
        self.hold_the_charge()
        self.monitor.start().started()
        self.charging()
        self.monitor.window_manager_close()
        time.sleep(1)  # time for an end that should not come
        self.assertTrue(self.monitor.alive(), "the charge goes on")
        self.let_the_charge_go()
        self.exited()
        self.assertEqual(self.charged(), [("SC1", "OK")])
        self.assertEqual(self.unsettled(), 0)
        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 1500)])


if __name__ == "__main__":
    main()
