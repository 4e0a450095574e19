#!/usr/bin/env python3
"""The real tessivane under Xvfb with no window manager, as a till's computer may run it: a box
the program shows stays above the windows it blocks, and takes the cashier's click, whatever
brings one of them forward. A message open while a till's order waits beneath it, the pointer
going from the main window to the message meanwhile; the cash box's question, and the system's
box of a refused scan, while a copy started later calls the program to the front. No window of
the program is left beneath the main window."""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import BARCODE, MonitorTest, main, xdotool  # noqa: E402

TICKET = "0012340012507"
# A message box's right-hand button (Aceptar, or Cancelar beside Aceptar), from the box's
# bottom-right corner; the close button of the cash box's header, from its top-right corner.
BOX_BUTTON_FROM_CORNER = (30, 25)
HEADER_CLOSE_FROM_CORNER = (30, 27)
# The system's message box's one button, from the box's bottom-right corner.
SYSTEM_BOX_BUTTON_FROM_CORNER = (40, 25)
# The main window's "Caja", and the cash box's "Cierre Niveles Óptimos", from their corners.
CAJA_FROM_CORNER = (385, 40)
CLOSING_FROM_BOTTOM_LEFT = (215, 42)
CASH_BOX_WIDTH = 1014


class BoxesInFrontTest(MonitorTest):
    ini = BARCODE

    def stacked(self):
        """The program's shown windows as the X server stacks them, the lowest first."""
        windows = self.monitor.windows()
        return [str(window) for window in self.display.stacked() if str(window) in windows]

    def open_new_window(self, click_at):
        """Clicks at `click_at` until a window of the program opens; its id and place."""
        shown = set(self.monitor.windows())
        self.monitor.click(*click_at, lambda: self.monitor.new_windows(shown), "a window opening")
        window = next(iter(self.monitor.new_windows(shown)))
        return window, self.monitor.windows()[window]

    def assert_stacked(self, windows, what):
        """The program's windows come to stand as `windows`, the lowest first: the main window
        beneath every other, each box above the one it blocks."""
        try:
            self.monitor.wait_until(lambda: self.stacked() == windows, what=what)
        except AssertionError:
            self.assertEqual(self.stacked(), windows, what)

    def click_until_closed(self, window, point, what):
        """One click at `point`, which must close `window`."""
        xdotool("mousemove", "--sync", *point)
        xdotool("click", "1")
        try:
            self.monitor.wait_until(lambda: window not in self.monitor.windows(), what=what)
        except AssertionError:
            self.fail("%s: the click did not reach it; the windows, the lowest first: %s" % (what, self.stacked()))

    def call_to_the_front(self, main_window):
        """Covers the screen with another program's window, then starts a copy, which calls the
        running one to the front and ends; returns once the main window stands over the cover."""
        cover = self.display.cover(1280, 1024)
        later = subprocess.run([self.program], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               env=self.monitor.environment(), timeout=120)
        self.assertNotEqual(later.returncode, 0, "the later copy ended, having called this one to the front")
        self.monitor.wait_until(lambda: self.display.stacked().index(cover) < self.display.stacked().index(
            int(main_window)), what="the main window called to the front")

    @staticmethod
    def bottom_right(place, offset):
        x, y, width, height = place
        return x + width - offset[0], y + height - offset[1]

    def test_a_message_stays_above_the_main_window_while_a_tills_order_waits_beneath_it(self):
        self.monitor.start().started()
        main_window = self.monitor.main_window_id()
        self.monitor.scan(TICKET)
        self.monitor.wait_until(lambda: self.charged() == [("001234", "OK")], what="the ticket charged")

        shown = set(self.monitor.windows())
        self.monitor.scan(TICKET)  # "Este ticket ya está cobrado"
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the message")
        message = next(iter(self.monitor.new_windows(shown)))
        x, y, width, _ = self.monitor.main_window()
        xdotool("mousemove", "--sync", x + width // 2, y + 20)  # the pointer on the main window's header
        with self.monitor.till() as till:
            self.assertEqual(till.add("B1", 1500), "OK|Added")
        self.monitor.point_at_new_window(shown)  # the cashier goes to answer the message

        self.assert_stacked([main_window, message], "the message above the main window")
        self.assertEqual(self.monitor.query("SELECT id1 FROM Cola"), [("B1",)], "the order waits for the message")
        self.click_until_closed(message, self.bottom_right(self.monitor.windows()[message], BOX_BUTTON_FROM_CORNER),
                                "Aceptar on the message")
        self.monitor.wait_until(lambda: ("B1", "OK") in self.charged(), what="the till's order charged")

    def test_a_copy_started_later_leaves_the_cash_box_and_its_question_above_the_main_window(self):
        self.monitor.start().started()
        main_window = self.monitor.main_window_id()
        cash_box, place = self.open_new_window(self.bottom_right(self.monitor.main_window(), CAJA_FROM_CORNER))
        self.assertEqual(place[2], CASH_BOX_WIDTH, "the cash box opened")
        x, y, _, height = place
        question, _ = self.open_new_window((x + CLOSING_FROM_BOTTOM_LEFT[0], y + height - CLOSING_FROM_BOTTOM_LEFT[1]))

        self.call_to_the_front(main_window)
        self.assert_stacked([main_window, cash_box, question], "the cash box and its question above the main window")
        self.click_until_closed(question, self.bottom_right(self.monitor.windows()[question], BOX_BUTTON_FROM_CORNER),
                                "Cancelar on the question")
        self.assert_stacked([main_window, cash_box], "the cash box above the main window")
        self.click_until_closed(cash_box, (x + place[2] - HEADER_CLOSE_FROM_CORNER[0], y + HEADER_CLOSE_FROM_CORNER[1]),
                                "the cash box's close button")
        self.assertEqual(self.monitor.query("SELECT count(*) FROM Cierres")[0][0], 0, "no closing was made")

    def test_a_copy_started_later_leaves_the_system_box_of_a_refused_scan_above_the_main_window(self):
        self.monitor.start().started()
        main_window = self.monitor.main_window_id()
        shown = set(self.monitor.windows())
        self.monitor.scan("123")  # the barcode settings ask for 13 characters
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the system's message box")
        box = next(iter(self.monitor.new_windows(shown)))

        self.call_to_the_front(main_window)

        self.assert_stacked([main_window, box], "the system's box above the main window")
        self.click_until_closed(box, self.bottom_right(self.monitor.windows()[box], SYSTEM_BOX_BUTTON_FROM_CORNER),
                                "OK on the system's box")


if __name__ == "__main__":
    main()

