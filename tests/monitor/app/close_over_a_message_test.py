#!/usr/bin/env python3
"""The real tessivane under Xvfb, asked to close during a charge (by the close button, with its
question, or by the window manager) while the system's message box of a scan refused meanwhile
waits for the charge: once the charge is recorded the box shows, and the close that comes with
it waits until it is answered, for the box is the main window's child; the program then ends
with status 0."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import BARCODE, MonitorTest, main, xdotool  # noqa: E402

ANSWERS_SECONDS = 120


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
        deadline = time.monotonic() + ANSWERS_SECONDS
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
        the charge is recorded (the scan's message, and the close's question when it asks)."""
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
        self.assertEqual(self.answer_until_the_end(shown), windows)
        self.assertEqual(self.charged(), [("SC1", "OK")])
        self.assertEqual(self.unsettled(), 0)

    def test_the_close_button_during_a_charge_while_a_scan_waits_to_be_told_ends_once_both_are_answered(self):
        self.close_during_a_charge_while_a_scan_waits(self.monitor.click_close_button_once, windows=2)

    def test_a_window_manager_close_during_a_charge_while_a_scan_waits_to_be_told_ends_once_it_is_answered(self):
        self.close_during_a_charge_while_a_scan_waits(self.monitor.window_manager_close, windows=1)


if __name__ == "__main__":
    main()
