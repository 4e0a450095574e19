#!/usr/bin/env python3
"""The real tessivane under Xvfb: while a box waits for the cashier's answer, no pass opens
another box over it or calls the machine, and the order server goes on taking the tills' orders
and answering their states. A till's sale of 1.00 whose charge jams once the customer has put
20.00 in: the jam's box opens alone; once it is answered the 19.00 owed waits for the cashier's
Enviar and the automatic mode goes on charging the others. A ticket a barcode reader scans while a
box waits (the program's, or the system's that tells of a scan refused) neither answers the box nor
is lost. A till's order that comes while a message waits is
charged once the message is answered."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import (BARCODE, EMPTY_MACHINE, FIRST_ROW_FROM_TOP, SEND_COLUMN_FROM_RIGHT,  # noqa: E402
                             MonitorTest, main, xdotool)


class OneBoxAtATimeTest(MonitorTest):
    ini = BARCODE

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

    def scan_under(self, box):
        """A barcode reader scans a ticket, the pointer over the main window, while `box` waits:
        what it types goes to the box, which stays."""
        self.monitor.scan(next(self.tickets))
        self.assertIn(box, self.monitor.windows(), "the scan's Return answers nothing")

    def charged_or_told(self, tickets, shown):
        """Waits until the tickets are charged, or a box opens over the windows `shown`."""
        self.monitor.wait_until(lambda: set(tickets) <= {id1 for id1, estado in self.charged() if estado == "OK"}
                                or self.monitor.new_windows(shown), what="%s charged" % ", ".join(tickets))
        self.assertEqual(self.monitor.new_windows(shown), set(), "no box: no payout asked, no scan refused")

    def enviar_on_the_first_row(self, shown):
        """The first row's Enviar, clicked until a box opens over the windows `shown`: that box."""
        x, y, width, _ = self.monitor.main_window()
        self.monitor.click(x + width - SEND_COLUMN_FROM_RIGHT, y + FIRST_ROW_FROM_TOP,
                           lambda: self.monitor.new_windows(shown), "the box ahead of the payout")
        (box,) = self.monitor.new_windows(shown)
        return box

    def test_change_a_jam_kept_waits_for_enviar_and_a_scan_under_a_box_is_charged_once_it_is_answered(self):
        self.tickets = iter(["1234560012503", "6543210007004", "7778880009001"])
        self.give_the_machine_change()
        self.monitor.set_machine_script("Charge error code=12 paidIn=2000 text=Atasco\n")
        self.monitor.start().started()
        shown = set(self.monitor.windows())
        with self.monitor.till() as till:
            self.assertEqual(till.add("V1", 100), "OK|Added")
        jam = self.the_box(shown, "the jam's box")
        self.order_while_it_waits(shown, jam, "V2", 500, "V1")
        self.scan_under(jam)
        self.assertEqual(self.moves(), [(100, 2000, 0)], "no call while the jam's box waits")

        # The 19.00 owed waits for Enviar: no box asks of it, V2 and the scan are charged.
        self.answer_by_return(jam, "the jam's box answered")
        self.charged_or_told(["V2", "123456"], shown)
        self.assertEqual(self.moves(), [(100, 2000, 0), (500, 500, 0), (1250, 1250, 0)])
        self.assertEqual(self.monitor.query("SELECT id1, creditoError FROM Cola"), [("V1", 2000)])
        with self.monitor.till() as till:
            self.assertEqual(till.state("V2"), "OK|OK")
            self.assertEqual(till.state("V1"), "OK|PENDING")

        # Enviar asks; a scan while it waits is kept; Return declines and cancels nothing: the
        # automatic mode goes on and charges the scan.
        payout = self.enviar_on_the_first_row(shown)
        self.scan_under(payout)
        self.answer_by_return(payout, "the payout declined")
        self.charged_or_told(["654321"], shown)
        self.assertEqual(self.moves()[-1], (700, 700, 0), "nothing paid out")

        self.enviar_on_the_first_row(shown)
        self.monitor.click_first_button(shown)  # Aceptar, on purpose
        self.monitor.wait_until(lambda: not self.monitor.query("SELECT 1 FROM Cola") and self.unsettled() == 0,
                                what="the change paid")
        self.assertEqual(self.moves(), [(100, 2000, 0), (500, 500, 0), (1250, 1250, 0), (700, 700, 0),
                                        (-1900, 0, 1900)])
        with self.monitor.till() as till:
            self.assertEqual(till.state("V1"), "OK|OK")

        # A scan under the system's own box, which tells of a scan refused: kept as well.
        self.monitor.scan("123")
        refusal = self.the_box(shown, "the scan refused")
        self.scan_under(refusal)
        self.answer_by_return(refusal, "the refusal answered")
        self.charged_or_told(["777888"], shown)
        self.assertEqual(self.moves()[-1], (900, 900, 0))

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
