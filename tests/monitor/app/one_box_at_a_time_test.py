#!/usr/bin/env python3
"""The real tessivane under Xvfb: while a box waits for the cashier's answer, no pass opens
another box over it or calls the machine, and the order server goes on taking the tills' orders
and answering their states. A till's sale of 1.00 whose charge jams once the customer has put
20.00 in: the jam's box opens alone, and the box ahead of the payout of the 19.00 owed only once
it is answered. A till's order that comes while a message waits is charged once the message is
answered."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import EMPTY_MACHINE, MonitorTest, main, xdotool  # noqa: E402


class OneBoxAtATimeTest(MonitorTest):

    def give_the_machine_change(self):
        """Twenty 1.00 coins in the machine's change, stored as the balance at the last exit: no
        message at the start."""
        (self.monitor.home / "simulated_machine" / "stock").write_text(
            EMPTY_MACHINE.replace("\n100 0 0\n", "\n100 20 0\n"))
        exit_key = self.monitor.folder / "root" / "registry" / "Software" / "Morvantile" / "Tessivane"
        exit_key.mkdir(parents=True, exist_ok=True)
        (exit_key / "Saldo_Exit").write_text("2000")

    def moves(self):
        """What the machine moved: (amount asked, paid in, paid out) per call."""
        return [row[1:4] for row in self.monitor.ledger()]

    def the_box(self, shown, what):
        """The one box the program opened over the windows `shown`."""
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what=what)
        (box,) = self.monitor.new_windows(shown)
        return box

    def order_while_it_waits(self, shown, box, id1, amount, pending):
        """A till's order, and the state of the order `pending`, answered while `box` waits; then
        time for a pass that should not come: the box stays alone."""
        with self.monitor.till() as till:
            self.assertEqual(till.add(id1, amount), "OK|Added")
            self.assertEqual(till.state(pending), "OK|PENDING")
        time.sleep(2)  # time for a pass that should not come
        self.assertEqual(self.monitor.new_windows(shown), {box}, "no box over it")

    def answer_by_return(self, box, what):
        """The pointer on the box, then Return: its default button."""
        self.monitor.point_at_new_window(set(self.monitor.windows()) - {box})
        xdotool("key", "Return")
        self.monitor.wait_until(lambda: box not in self.monitor.windows(), what=what)

    def test_a_jams_box_is_answered_before_the_payout_question_opens(self):
        self.give_the_machine_change()
        self.monitor.set_machine_script("Charge error code=12 paidIn=2000 text=Atasco\n")
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add("V1", 100), "OK|Added")
        jam = self.the_box(shown, "the jam's box")
        self.order_while_it_waits(shown, jam, "V2", 500, "V1")
        self.assertEqual(self.moves(), [(100, 2000, 0)], "no call while the jam's box waits")

        self.answer_by_return(jam, "the jam's box answered")
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="the payout question")
        self.assertEqual(self.moves(), [(100, 2000, 0)], "nothing paid before the question is answered")
        self.monitor.click_first_button(shown)  # Aceptar, on purpose
        self.monitor.wait_until(lambda: not self.monitor.query("SELECT 1 FROM Cola") and self.unsettled() == 0,
                                what="the change paid and V2 charged")
        self.assertEqual(self.moves(), [(100, 2000, 0), (-1900, 0, 1900), (500, 500, 0)])
        with self.monitor.till() as till:
            self.assertEqual(till.state("V1"), "OK|OK")
            self.assertEqual(till.state("V2"), "OK|OK")

    def test_a_tills_order_that_comes_while_a_message_waits_is_charged_once_it_is_answered(self):
        # The machine then holds more than a reading can add up: each reading after ONE's charge
        # fails, and is told, one message after another.
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add("MAX", 2147483647), "OK|Added")
            self.monitor.wait_until(lambda: self.charged() == [("MAX", "OK")], what="the largest order charged")
            self.assertEqual(till.add("ONE", 1), "OK|Added")
        message = self.the_box(shown, "the failed reading told")
        self.order_while_it_waits(shown, message, "SC3", 700, "SC3")
        self.assertEqual([row[0] for row in self.moves()], [2147483647, 1], "nothing charged under the message")
        self.assertEqual(self.unsettled(), 0)

        self.monitor.answer_new_windows(shown)
        self.monitor.wait_until(lambda: ("SC3", "OK") in self.charged(), what="SC3 charged once they are answered")
        self.assertEqual([row[0] for row in self.moves()], [2147483647, 1, 700])


if __name__ == "__main__":
    main()
