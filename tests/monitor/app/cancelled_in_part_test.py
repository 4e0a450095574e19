#!/usr/bin/env python3
"""The real tessivane under Xvfb, the simulated machine scripted to jam once the customer has put
5.00 into a sale of 20.00: the cashier's Anular, with a cause, first asks whether to cancel a
sale the customer has paid in part, and Return cancels nothing; its Aceptar cancels it, the change
owed is told at once, the till hears its sale cancelled, and the order of the program's own that
carries the 5.00 pays them back by its Enviar, once its box is answered Aceptar on purpose. The
machine's ledger then reconciles with the sale."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import FIRST_ROW_FROM_TOP, SEND_COLUMN_FROM_RIGHT, MonitorTest, main, xdotool  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from reconciliation import reconcile  # noqa: E402

# The queue's "Anular" column from the main window's left edge.
CANCEL_COLUMN_FROM_LEFT = 43


class CancelledInPartTest(MonitorTest):
    mode = "MANUAL"  # the cashier's Enviar charges the sale

    def click_first_row(self, column_from_left, what):
        """Clicks the queue's first row at that column until a window of the program opens; the
        windows shown before it."""
        shown = set(self.monitor.windows())
        x, y, _, _ = self.monitor.main_window()
        self.monitor.click(x + column_from_left, y + FIRST_ROW_FROM_TOP, lambda: self.monitor.new_windows(shown), what)
        return shown

    def anular_with_a_cause(self):
        """Anular on the first row, and the cause typed into its prompt; the windows shown before
        it, once the box that follows the cause is up."""
        shown = self.click_first_row(CANCEL_COLUMN_FROM_LEFT, "the cause asked")
        prompt = self.monitor.new_windows(shown)
        self.monitor.point_at_new_window(shown)
        xdotool("type", "--delay", "20", "cliente se fue")
        xdotool("key", "Return")
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown) - prompt and
                                not prompt & set(self.monitor.windows()), what="the box after the cause, alone")
        return shown

    def log_has(self, text):
        return lambda: text in self.monitor.day_log()

    def test_a_sale_paid_in_part_is_cancelled_only_on_purpose_and_its_money_paid_back_once(self):
        self.monitor.set_machine_script("Charge error code=12 paidIn=500\n")
        self.monitor.start().started()
        with self.monitor.till() as till:
            self.assertEqual(till.add("T1", 2000, "A17", 3, "TPV1"), "OK|Added")
        _, _, width, _ = self.monitor.main_window()
        shown = self.click_first_row(width - SEND_COLUMN_FROM_RIGHT, "the jam's error")
        self.monitor.answer_new_windows(shown)
        self.assertEqual(self.charged(), [("T1", "ERROR")])
        self.assertEqual([row[:3] for row in self.monitor.ledger()], [("Charge", 2000, 500)])

        shown = self.anular_with_a_cause()
        self.monitor.wait_until(self.log_has("ANULARCOBRO_1_YA_MOVIDO: MOVEDVALUE=500"), what="the box told")
        self.monitor.answer_new_windows(shown)  # Return: No
        self.monitor.wait_until(self.log_has("ANULARCOBRO_1_NO_CONFIRMADA"), what="the cancel declined")
        self.assertEqual(self.monitor.query("SELECT id1 FROM Cola"), [("T1",)], "Return cancels nothing")
        with self.monitor.till() as till:
            self.assertEqual(till.state("T1"), "OK|PENDING")

        shown = self.anular_with_a_cause()
        self.monitor.click_first_button(shown)  # Aceptar, on purpose
        self.monitor.wait_until(self.log_has("CAMBIO_DEBIDO_2: OWEDVALUE=500"), what="the change owed told")
        self.monitor.answer_new_windows(shown)
        with self.monitor.till() as till:
            self.assertEqual(till.state("T1"), "OK|CANCEL")
        self.assertEqual(self.monitor.query("SELECT terminal, id1, id2, importe, creditoError FROM Cola"),
                         [("QZ", "COBRO_ANULADO", "T1/A17", 0, 500)])

        shown = self.click_first_row(width - SEND_COLUMN_FROM_RIGHT, "the box ahead of the payout")
        self.monitor.answer_new_windows(shown)  # Return: Cancelar
        self.assertEqual(len(self.monitor.ledger()), 1, "Return pays nothing out")
        shown = self.click_first_row(width - SEND_COLUMN_FROM_RIGHT, "the box ahead of the payout")
        self.monitor.click_first_button(shown)  # Aceptar, on purpose
        self.monitor.wait_until(lambda: self.monitor.query("SELECT count(*) FROM Cola") == [(0,)],
                                what="the change paid back")
        self.assertEqual([row[:4] for row in self.monitor.ledger()], [("Charge", 2000, 500, 0), ("Charge", -500, 0, 500)])
        self.assertEqual(self.charged(), [("T1", "ERROR"), ("T1", "CANCEL"), ("COBRO_ANULADO", "OK")])
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb",
                                   self.monitor.home / "simulated_machine" / "ledger", orders={"T1": 2000}), [])
        self.monitor.close()
        self.exited()


if __name__ == "__main__":
    main()
