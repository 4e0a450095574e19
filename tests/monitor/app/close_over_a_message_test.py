#!/usr/bin/env python3
"""The real tessivane under Xvfb, asked to close during a charge (by the close button, with its
question, or by the window manager) while the system's message box of a scan refused meanwhile
waits for the charge: once the charge is recorded the box shows, and the close that comes with
it waits until it is answered, for the box is the main window's child; the program then ends
with status 0. The window manager's close that comes while a box is open over the main window
(a refused scan's, "Abono pendiente", the start's balance message, the settings window) is
carried out once the box is answered."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import BARCODE, WAIT_SECONDS, MonitorTest, main, xdotool  # noqa: E402

# The settings button, the footer's rightmost, from the main window's bottom-right corner.
SETTINGS_BUTTON_FROM_RIGHT = (56, 40)


class CloseOverAMessageTest(MonitorTest):
    ini = BARCODE

    def empty_scan(self):
        """Enter in the empty barcode field, which holds the keyboard: the barcode settings ask
        for 13 characters."""
        x, y, width, height = self.monitor.main_window()
        xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        xdotool("key", "Return")

    def answer_until_the_end(self, shown):
        """Return on the program's window in front, when it is not among `shown`, until the
        program ends: each box and question as it comes, the last one first. How many windows
        were answered."""
        answered = set()
        deadline = time.monotonic() + WAIT_SECONDS
        while self.monitor.alive():
            if time.monotonic() > deadline:
                self.fail("the program still runs, showing %s" % self.monitor.windows())
            windows = self.monitor.windows()
            front = str(self.display.topmost())
            if front in windows and front not in shown:
                x, y, width, _ = windows[front]
                xdotool("mousemove", "--sync", x + width // 2, y + 10)
                time.sleep(0.3)
                xdotool("key", "Return")
                answered.add(front)
            time.sleep(0.2)
        self.exited()
        return len(answered)

    def close_during_a_charge_while_a_scan_waits(self, ask_to_close, windows):
        """The close asked during a charge, after a scan refused meanwhile; `windows` come once
        the charge is recorded (the scan's message, and the close's question when it asks), each
        without an answer to the other, and are answered once all are up: a key meant for the
        one in front would otherwise answer one that came over it meanwhile."""
        go = Path(self.folder.name) / "go"
        self.monitor.set_machine_script("Charge ok until=%s\n" % go)
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add("SC1", 1500), "OK|Added")
        self.monitor.wait_until(lambda: self.unsettled() > 0, what="the charge begun")
        self.empty_scan()
        ask_to_close()
        go.touch()
        self.monitor.wait_until(lambda: len(self.monitor.new_windows(shown)) == windows, what="every box up")
        self.assertEqual(self.answer_until_the_end(shown), windows)
        self.assertEqual(self.charged(), [("SC1", "OK")])
        self.assertEqual(self.unsettled(), 0)

    def close_while_a_box_is_open(self, open_box, leave=lambda shown: xdotool("key", "Return")):
        """`open_box` opens a box over the main window; the window manager's close comes while it
        is open, then the box is left by `leave` (given the windows shown before the box), and
        what comes after it answered: the program ends with status 0."""
        shown = {self.monitor.main_window_id()}
        open_box()
        self.monitor.point_at_new_window(shown)
        self.monitor.window_manager_close()
        leave(shown)
        self.answer_until_the_end(shown)

    def open_the_settings_window(self):
        x, y, width, height = self.monitor.main_window()
        xdotool("mousemove", "--sync", x + width - SETTINGS_BUTTON_FROM_RIGHT[0],
                y + height - SETTINGS_BUTTON_FROM_RIGHT[1])
        xdotool("click", "1")

    def queue_a_refund(self):
        with self.monitor.till() as till:
            self.assertEqual(till.add("AB1", -500), "OK|Added")

    def test_a_window_manager_close_over_a_refused_scans_box_ends_once_it_is_answered(self):
        self.monitor.start().started()
        self.close_while_a_box_is_open(self.empty_scan)

    def test_a_window_manager_close_over_the_refund_notice_ends_once_it_is_answered(self):
        self.monitor.start().started()
        # Aceptar on purpose: Return would decline the refund
        self.close_while_a_box_is_open(self.queue_a_refund, leave=self.monitor.click_first_button)
        self.assertIn("ENVIARQZ_INICIO_CHARGE: -500", self.monitor.day_log(), "the refund went on once told")

    def test_a_window_manager_close_over_the_settings_window_ends_once_it_is_left(self):
        self.monitor.start().started()
        self.close_while_a_box_is_open(self.open_the_settings_window, leave=lambda shown: xdotool("key", "Escape"))

    def test_a_window_manager_close_over_the_starts_balance_message_ends_once_it_is_answered(self):
        self.monitor.move_out_of_band(500, 2)  # a balance other than the one stored at the last exit
        self.monitor.launch()
        self.close_while_a_box_is_open(lambda: None)
        self.assertIn("Saldo Actual", self.monitor.day_log())

    def test_the_close_button_during_a_charge_while_a_scan_waits_to_be_told_ends_once_both_are_answered(self):
        self.close_during_a_charge_while_a_scan_waits(self.monitor.click_close_button_once, windows=2)

    def test_a_window_manager_close_during_a_charge_while_a_scan_waits_to_be_told_ends_once_it_is_answered(self):
        self.close_during_a_charge_while_a_scan_waits(self.monitor.window_manager_close, windows=1)


if __name__ == "__main__":
    main()
