#!/usr/bin/env python3
"""The real tessivane, its simulated machine scripted to keep the customer's note and give nothing
back ("Sin cambio"), on the cashier's own calls: a manual charge of 12.50 paid with a 50.00 note,
and change asked for a 20.00 note. The cashier is told at once that the customer is owed the
change (37.50, 20.00), an order of the program's own carries it, and Return on the box ahead of
its payout pays nothing; Enviar on that order, its box answered Aceptar, pays it out once. The
closing then books the manual charge's 12.50, and the change given nothing, as the machine's
ledger does. Where the call's recording is refused (another program holding the database's write
lock across the call's return, or making it refuse the booking), the change is told once, by the
run that books it: the later pass once the lock is gone, or the next start after a kill. A manual charge whose link drops once 5.00 went in and comes back is finished
by the program, told, read settled by the incidents register, whose resend cell does nothing, and
charged 12.50 once."""

import sqlite3
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from reconciliation import reconcile  # noqa: E402
from road import WAIT_SECONDS  # noqa: E402
from running_monitor import FIRST_ROW_FROM_TOP, SEND_COLUMN_FROM_RIGHT, MonitorTest, main, xdotool  # noqa: E402
from shop_soak import (CASH_BOX_WIDTH, CLOSING_FROM_BOTTOM, CLOSING_FROM_LEFT, FOCUS_SECONDS,  # noqa: E402
                       FOOTER_FROM_BOTTOM, FOOTER_FROM_LEFT, FOOTER_FROM_RIGHT, INPUT_FROM_TOP,
                       KEYPAD_INPUT_FROM_BOTTOM, KEYPAD_WIDTH, REGISTER_FIRST_ROW_FROM_TOP, REGISTER_MIN_WIDTH,
                       REGISTER_ROW_HEIGHT, RESEND_FROM_RIGHT, SCROLL_RIGHT_BUTTON, SCROLLS_TO_THE_RIGHT_END,
                       STOCKED_MACHINE, TEXT_PROMPT_WIDTH)


# How long a box is given to close after Return before the key is taken as lost and pressed again.
RETURN_AGAIN_SECONDS = 3


def stock_total(stock):
    return sum(int(value) * (int(change) + int(cash_box))
               for value, change, cash_box in (line.split()[:3] for line in stock.splitlines()))


class KeptNoteTest(MonitorTest):
    def setUp(self):
        super().setUp()
        (self.monitor.home / "simulated_machine" / "stock").write_text(STOCKED_MACHINE)
        key = self.monitor.folder / "root" / "registry" / "Software" / "Morvantile" / "Tessivane"
        key.mkdir(parents=True, exist_ok=True)
        (key / "Saldo_Exit").write_text(str(stock_total(STOCKED_MACHINE)))  # nothing to tell at the start

    def start(self, script):
        self.monitor.set_machine_script(script)
        self.monitor.start()
        self.monitor.started()

    def window_above(self, shown):
        """The window that comes above those `shown`: (id, geometry)."""
        self.monitor.wait_until(lambda: self.monitor.new_windows(shown), what="a new window")
        window = next(iter(self.monitor.new_windows(shown)))
        return window, self.monitor.windows()[window]

    def type_into(self, geometry, text):
        """Types `text` over what the text prompt's or the keypad's box shows, and enters it."""
        x, y, width, height = geometry
        box = y + height - KEYPAD_INPUT_FROM_BOTTOM if width == KEYPAD_WIDTH else y + INPUT_FROM_TOP
        xdotool("mousemove", "--sync", x + width // 2, box)
        xdotool("click", "1")
        time.sleep(FOCUS_SECONDS)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", text)
        xdotool("key", "Return")

    def footer(self, name):
        """Clicks the footer's button until a window comes above the main one: that window."""
        x, y, width, height = self.monitor.main_window()
        left = FOOTER_FROM_LEFT[name] if name in FOOTER_FROM_LEFT else width - FOOTER_FROM_RIGHT[name]
        shown = set(self.monitor.windows())
        self.monitor.click(x + left, y + height - FOOTER_FROM_BOTTOM, lambda: self.monitor.new_windows(shown),
                           "a window from " + name)
        return self.window_above(shown)

    def answer_boxes(self, count):
        """Return on each of the `count` boxes that come, one after the other, above the main window,
        again while it stays: a key that comes before the box takes the keyboard is lost, as a
        cashier's would be."""
        shown = {self.monitor.main_window_id()}
        for _ in range(count):
            box, _ = self.window_above(shown)
            deadline = time.monotonic() + WAIT_SECONDS
            while box in self.monitor.windows():
                self.assertLess(time.monotonic(), deadline, "the box closed by Return")
                self.monitor.point_at_new_window(shown)
                xdotool("key", "Return")
                closed = time.monotonic() + RETURN_AGAIN_SECONDS
                while box in self.monitor.windows() and time.monotonic() < closed:
                    time.sleep(0.1)

    def manual_charge(self, amount):
        """"Cobro Manual", its concept when the settings ask for it, and `amount` keyed."""
        prompt = self.footer("Cobro Manual")
        if prompt[1][2] == TEXT_PROMPT_WIDTH:  # the concept, when the settings ask for it
            shown = set(self.monitor.windows())
            self.type_into(prompt[1], "VENTA")
            prompt = self.window_above(shown)
        self.assertEqual(prompt[1][2], KEYPAD_WIDTH)
        self.type_into(prompt[1], amount)

    def times_told_owed(self, owed):
        return self.monitor.day_log().count("OWEDVALUE=%d" % owed)

    def hold_the_database_across_the_call(self):
        """Another program's write lock on the database, taken while the machine's call is under
        way (the call, scripted until=GO, waits for it) and kept across its return: the program
        cannot record what the call did. The connection that holds it; ROLLBACK ends it."""
        lock = sqlite3.connect(self.monitor.home / "Tessivan2.mdb", isolation_level=None, timeout=WAIT_SECONDS)
        self.monitor.wait_until(lambda: lock.execute("SELECT count(*) FROM MachineJournal WHERE state = 'calling'")
                                .fetchone()[0] > 0, what="the call under way")
        lock.execute("BEGIN IMMEDIATE")
        (self.monitor.home / "GO").touch()
        return lock

    def recording_refused(self, family):
        """The call returned and its recording was refused: held for a later run."""
        self.monitor.wait_until(lambda: family + "_ROLLBACK" in self.monitor.day_log(), what="the recording refused")
        self.assertEqual(self.unsettled(), 1)

    def told_change_owed(self, owed, boxes):
        """The cashier was told at once what the customer is owed, in the last of `boxes` boxes, each
        answered with Return; the order of the program's own that carries it. The boxes show once
        the call is over and booked, all of them raised."""
        self.window_above({self.monitor.main_window_id()})
        self.assertEqual(self.unsettled(), 0, "the call is booked")
        self.assertIn("OWEDVALUE=%d" % owed, self.monitor.day_log(), "the change owed told")
        self.answer_boxes(boxes)
        carriers = self.monitor.query("SELECT idQZ, coalesce(creditoError, 0) - importe, manual FROM Cola "
                                      "WHERE terminal = 'QZ'")
        self.assertEqual([(owing, manual) for _, owing, manual in carriers], [(owed, 1)])
        return carriers[0][0]

    def pay_out(self, carrier, owed):
        """Enviar on the order: Return on the box that names the payout pays nothing; Aceptar,
        clicked, pays it out."""
        x, y, width, _ = self.monitor.main_window()
        send = (x + width - SEND_COLUMN_FROM_RIGHT, y + FIRST_ROW_FROM_TOP)
        shown = {self.monitor.main_window_id()}
        lines = len(self.monitor.ledger())
        self.monitor.click(*send, lambda: self.monitor.new_windows(shown), "the payout's box")
        self.answer_boxes(1)
        self.assertEqual(len(self.monitor.ledger()), lines, "Return pays nothing out")
        self.monitor.click(*send, lambda: self.monitor.new_windows(shown), "the payout's box")
        self.monitor.click_first_button(shown)
        self.monitor.wait_until(lambda: not self.monitor.query("SELECT 1 FROM Cola WHERE idQZ = ?", carrier),
                                what="the change paid out")
        self.assertEqual(self.monitor.ledger()[lines:], [("Charge", -owed, 0, owed, True, 0)], "paid out once")

    def close_the_period(self):
        """"Caja", "Cierre Niveles Óptimos" and its question accepted: the closing's totals."""
        cash_box = self.footer("Caja")
        self.assertEqual(cash_box[1][2], CASH_BOX_WIDTH)
        x, y, _, height = cash_box[1]
        shown = set(self.monitor.windows())
        self.monitor.click(x + CLOSING_FROM_LEFT, y + height - CLOSING_FROM_BOTTOM,
                           lambda: self.monitor.new_windows(shown), "the closing's question")
        self.monitor.answer_new_window(shown)
        self.monitor.wait_until(lambda: self.monitor.query("SELECT 1 FROM Cierres"), what="the closing")
        return self.monitor.query("SELECT cobros, abonos, ingresos, pagos FROM Cierres")

    def reconciled(self):
        return reconcile(self.monitor.home / "Tessivan2.mdb", self.monitor.home / "simulated_machine" / "ledger")

    def test_a_manual_charge_that_keeps_the_note_owes_the_change_and_its_closing_books_the_charge(self):
        self.start("Charge error code=4 paidIn=5000 text=Sin cambio\n")
        self.manual_charge("12.50")
        carrier = self.told_change_owed(3750, 1)
        self.assertEqual(self.monitor.query("SELECT id1, importeVenta, cobrado, devuelto, estado FROM Procesados "
                                            "WHERE cambioDebido = 0"), [("COBRO_MANUAL", 1250, 5000, 0, "OK")])
        self.assertEqual(self.reconciled(), [])

        self.pay_out(carrier, 3750)
        self.assertEqual(self.close_the_period(), [(1250, 0, 0, 0)], "the closing books the charge's 12.50")
        self.assertEqual(self.reconciled(), [])

    def test_change_that_keeps_the_note_is_owed_and_its_closing_books_nothing(self):
        self.start("Change error code=4 paidIn=2000 text=Sin cambio\n")
        x, y, _, height = self.monitor.main_window()
        self.monitor.click(x + FOOTER_FROM_LEFT["Dar Cambio"], y + height - FOOTER_FROM_BOTTOM,
                           lambda: self.monitor.ledger(), "the machine taking the note")
        carrier = self.told_change_owed(2000, 2)  # "Dar cambio anulado", then the change owed
        self.assertEqual(self.monitor.query("SELECT id1, cobrado, devuelto, estado, cambioDebido FROM Procesados"),
                         [("DAR_CAMBIO", 2000, 0, "ERROR", carrier)], "its incident tells of the change owed")
        self.assertEqual(self.reconciled(), [])

        self.pay_out(carrier, 2000)
        self.assertEqual(self.close_the_period(), [(0, 0, 0, 0)], "what came in went out")
        self.assertEqual(self.reconciled(), [])

    def test_change_kept_is_told_once_by_the_run_that_books_it(self):
        self.start("Charge error code=4 paidIn=5000 until={go} text=Sin cambio\n"
                   "Change error code=4 paidIn=2000 text=Sin cambio\n".format(go=self.monitor.home / "GO"))
        self.manual_charge("12.50")
        lock = self.hold_the_database_across_the_call()
        self.recording_refused("COBROMAN")
        self.assertEqual(self.times_told_owed(3750), 0, "nothing booked it yet")
        lock.execute("ROLLBACK")
        lock.close()
        self.answer_boxes(1)  # the database's refusal, over which nothing books it
        self.monitor.wait_until(lambda: self.times_told_owed(3750) == 1, what="the pass that books it telling it")
        self.answer_boxes(2)  # the machine's "4 - Sin cambio" and the change owed

        # Another program makes the database refuse every booking; the program dies with the call
        # returned and unbooked, and the next start books it.
        with self.monitor.database() as other:
            other.execute("CREATE TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'refused'); "
                          "END")
        x, y, _, height = self.monitor.main_window()
        self.monitor.click(x + FOOTER_FROM_LEFT["Dar Cambio"], y + height - FOOTER_FROM_BOTTOM,
                           lambda: self.unsettled() == 1, "change asked for")
        self.recording_refused("DARCAMBIO")
        self.monitor.kill()
        with self.monitor.database() as other:
            other.execute("DROP TRIGGER refused")
        self.assertEqual(self.times_told_owed(2000), 0, "nothing booked it before the kill")
        self.monitor.set_machine_script("")
        self.monitor.start()
        self.monitor.wait_until(lambda: self.times_told_owed(2000) == 1, what="the start telling the change")
        self.answer_boxes(1)  # shown once the main window is up
        self.assertEqual(self.unsettled(), 0)
        self.assertEqual(sorted(owing for _, owing in self.monitor.query(
            "SELECT idQZ, coalesce(creditoError, 0) - importe FROM Cola WHERE terminal = 'QZ'")), [2000, 3750])
        self.assertEqual((self.times_told_owed(3750), self.times_told_owed(2000)), (1, 1), "each told once")
        self.assertEqual(self.reconciled(), [])

    def test_a_manual_charge_whose_link_comes_back_is_finished_once_and_reads_settled(self):
        self.start("Charge lost paidIn=500\n")
        self.manual_charge("12.50")
        self.window_above({self.monitor.main_window_id()})
        self.assertIn("COBROMAN_CONEXION_RECUPERADA: VALUEINCENTS=1250 MOVEDVALUE=1250 COMPLETADO",
                      self.monitor.day_log(), "the cashier is told the program finished it")
        self.answer_boxes(1)
        self.assertEqual(self.monitor.ledger(), [("Charge", 1250, 500, 0, False, 1), ("Charge", 750, 750, 0, True, 0)])
        self.assertEqual(self.monitor.query("SELECT idQZ, importeVenta, cobrado, estado, error, reenvioDe FROM "
                                            "Procesados ORDER BY idQZ"),
                         [(1, 1250, 500, "CONFIRMADO", "Se perdió la conexión y se completó al volver", 0),
                          (2, 750, 750, "OK", "VENTA", 1)])
        self.resend_cell_does_nothing(0)
        self.assertEqual(self.monitor.query("SELECT count(*) FROM Cola"), [(0,)], "nothing goes back to the queue")
        self.assertEqual(self.close_the_period(), [(1250, 0, 0, 0)], "the closing books the charge's 12.50 once")
        self.assertEqual(self.reconciled(), [])

    def resend_cell_does_nothing(self, row):
        """"Incidencias", its grid scrolled to its resend cells, a click on the resend cell of the
        `row`th incident, then Escape: the register closes, no box having come between them."""
        register, (x, y, width, height) = self.footer("Incidencias")
        self.assertGreater(width, REGISTER_MIN_WIDTH)
        xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        xdotool("click", "--repeat", SCROLLS_TO_THE_RIGHT_END, SCROLL_RIGHT_BUTTON)
        xdotool("mousemove", "--sync", x + width - RESEND_FROM_RIGHT,
                y + REGISTER_FIRST_ROW_FROM_TOP + REGISTER_ROW_HEIGHT * row + REGISTER_ROW_HEIGHT // 2)
        xdotool("click", "1")
        xdotool("key", "Escape")  # a box the click opened would take it, and the register would stay
        self.monitor.wait_until(lambda: register not in self.monitor.windows(),
                                what="the register closed by Escape, no box having come from the click")
        self.assertEqual(set(self.monitor.windows()), {self.monitor.main_window_id()})


if __name__ == "__main__":
    main()
