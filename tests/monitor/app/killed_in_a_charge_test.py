#!/usr/bin/env python3
"""The tessivane program killed (SIGKILL) while the machine takes an order's money, then
started again on the same folder: once connected, its start-up settles the interrupted charge
from what the machine holds before anything else reaches the machine, booking money that moved
once and charging again only an order whose money did not move. Another program holding the
database across the charge's return loses nothing either. Money moved by hand while it was down
(a coin taken out, the whole amount put where a charge never puts it) is never booked by Return on
the word the restart asks for."""

import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from lock_across_return import hold_across_return  # noqa: E402
from reconciliation import reconcile  # noqa: E402
from running_monitor import (EMPTY_MACHINE, FIRST_ROW_FROM_TOP, SEND_COLUMN_FROM_RIGHT, MonitorTest,  # noqa: E402
                            main, xdotool)


class KilledInAChargeTest(MonitorTest):
    def restart_and_settle(self):
        self.monitor.set_machine_script("")
        self.monitor.start()
        self.monitor.wait_until(
            lambda: self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0] == 0 and
            not self.monitor.query("SELECT 1 FROM Cola"), what="the journal settled and the order charged")
        with self.monitor.till() as till:
            self.assertEqual(till.state("K1"), "OK|OK")
        time.sleep(0.5)  # a pass of the AUTO queue would charge the order again now
        self.monitor.end()

    def kill_once_the_machine_took_the_money(self):
        self.monitor.set_machine_script("Charge ok reply_delay_ms=5000\n")
        self.monitor.start()
        with self.monitor.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        self.monitor.wait_until(lambda: self.monitor.ledger(), what="the machine taking the money")
        self.monitor.kill()

    def assert_charged_once(self):
        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 4321)])
        self.assertEqual(self.monitor.query("SELECT estado, cobrado - devuelto FROM Procesados WHERE id1 = 'K1'"),
                         [("OK", 4321)])
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb",
                                   self.monitor.home / "simulated_machine" / "ledger", orders={"K1": 4321}), [])

    def test_killed_before_the_money_moved_the_restart_charges_the_order_once(self):
        # The call runs until it is killed, however long the test takes to see it under way.
        self.monitor.set_machine_script("Charge ok until=%s\n" % (self.monitor.folder / "never"))
        self.monitor.start()
        with self.monitor.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        self.monitor.wait_until(lambda: self.monitor.query("SELECT state FROM MachineJournal") == [("calling",)],
                                what="the charge under way")
        self.monitor.kill()

        self.restart_and_settle()
        self.assert_charged_once()
        self.assertIn("RECUPERAR_DIARIO_1_1_SIN_MOVIMIENTO", self.monitor.day_log())

    def test_killed_right_after_the_money_moved_the_restart_books_it_and_charges_nothing_again(self):
        self.kill_once_the_machine_took_the_money()
        self.assertEqual(self.monitor.query("SELECT state FROM MachineJournal"), [("calling",)])

        self.restart_and_settle()
        self.assert_charged_once()
        self.assertIn("RECUPERAR_DIARIO_1_1_SEGUN_SALDO: VALUEINCENTS=4321 MOVEDVALUE=4321", self.monitor.day_log())
        self.assertNotIn("Último Saldo Registrado", self.monitor.day_log(), "the booked charge explains the balance")

    def this_start(self):
        """The day log from this start on: the log is the day's, shared by every start."""
        log = self.monitor.day_log()
        return log[log.rindex(" - INICIADO"):]

    def test_the_programs_own_call_is_never_told_as_money_moved_while_it_was_down(self):
        # What the machine did in a 12.50 charge the program was killed in once the machine had
        # moved money, and what was put into its change by hand while the program was down. The
        # charge's money is the call's, told by the question its word answers; a note put in on
        # top of it is the gap that word lists. The start's message tells neither.
        rounds = (("K1", "Charge lost paidIn=2000", 0, "_SIN_EXPLICAR: VALUEINCENTS=1250 BEFOREVALUE=500 "
                   "AFTERVALUE=2500 PAIDINVALUE=2000 PAIDOUTVALUE=0"),
                  ("K2", "Charge error code=12 paidOut=25", 0, "_SIN_EXPLICAR: VALUEINCENTS=1250 "
                   "BEFOREVALUE=2500 AFTERVALUE=2475 PAIDINVALUE=0 PAIDOUTVALUE=25"),
                  ("K3", "Charge ok", 0, "_SEGUN_SALDO: VALUEINCENTS=1250 MOVEDVALUE=1250"),
                  ("K4", "Charge ok", 5, "_SIN_EXPLICAR: VALUEINCENTS=1250 BEFOREVALUE=3725 AFTERVALUE=9975"))
        self.monitor.move_out_of_band(5, 20)
        self.monitor.move_out_of_band(20, 20)
        key = self.monitor.folder / "root" / "registry" / "Software" / "Morvantile" / "Tessivane"
        key.mkdir(parents=True, exist_ok=True)
        (key / "Saldo_Exit").write_text("500")  # what the machine holds: nothing to tell
        for id1, line, notes_by_hand, settled in rounds:
            with self.subTest(id1):
                charges = len(self.monitor.ledger())
                self.monitor.set_machine_script(line + " reply_delay_ms=5000\n")
                self.monitor.start()
                with self.monitor.till() as till:
                    self.assertEqual(till.add(id1, 1250), "OK|Added")
                self.monitor.wait_until(lambda: len(self.monitor.ledger()) > charges, what="the machine moving money")
                self.monitor.kill()
                self.monitor.move_out_of_band(1000, notes_by_hand)

                self.monitor.set_machine_script("")
                self.monitor.start()
                try:
                    self.monitor.main_window()
                    # A message holds the start before its end.
                    self.monitor.wait_until(lambda: "QZGETLEVELS_MOSTRARNIVEL_" in self.this_start() or
                                            len(self.monitor.windows()) > 1, what="the start's end or a message")
                    self.assertEqual(len(self.monitor.windows()), 1, "no message at the start")
                    self.assertIn(settled, self.this_start())
                finally:
                    self.monitor.kill()
        self.assertEqual([row[:4] for row in self.monitor.ledger()],
                         [("Charge", 1250, 2000, 0), ("Charge", 1250, 0, 25), ("Charge", 1250, 1250, 0),
                          ("Charge", 1250, 1250, 0)])
        self.assertEqual(self.monitor.query("SELECT id1, manual FROM Cola ORDER BY id1"),
                         [("K1", 1), ("K2", 1), ("K4", 1)], "each waits for a user's word")

    def start_answering_its_boxes(self):
        """Starts the program and presses Return on each box its start shows (the balance
        message), until the start is over: its last reading of the machine, the day's log telling
        of the earlier starts too."""
        starts = self.monitor.day_log().count("QZGETLEVELS_MOSTRARNIVEL_")
        self.monitor.start()
        shown = {self.monitor.main_window_id()}
        while self.monitor.day_log().count("QZGETLEVELS_MOSTRARNIVEL_") == starts:
            if self.monitor.new_windows(shown):
                self.monitor.answer_new_window(shown)
            time.sleep(0.2)

    def answer_enviar(self, answers):
        """Enviar on the queue's first order, then each box and keypad as it comes up answered in
        turn: "Return", or "yes" (the box's first button, clicked on purpose)."""
        x, y, width, _ = self.monitor.main_window()
        shown = set(self.monitor.windows())
        self.monitor.click(x + width - SEND_COLUMN_FROM_RIGHT, y + FIRST_ROW_FROM_TOP,
                           lambda: self.monitor.new_windows(shown), "the word's first question")
        for answer in answers:
            self.monitor.wait_until(
                lambda: self.monitor.new_windows(shown) or not self.monitor.query("SELECT 1 FROM Cola"),
                what="the word's next box")
            self.assertTrue(self.monitor.new_windows(shown), "the word was booked before its boxes were answered: %s" %
                            self.monitor.query("SELECT id1, cobrado, estado FROM Procesados"))
            self.monitor.point_at_new_window(shown)
            window = next(iter(self.monitor.new_windows(shown)))
            if answer == "yes":
                self.monitor.click_first_button(shown)
            else:
                xdotool("key", "Return")
            self.monitor.wait_until(lambda: window not in self.monitor.windows(), what="the window answered")

    def return_books_nothing_and_the_truth_charges_the_order_once(self, id1, amount, move_by_hand):
        """A till's order whose charge was killed before the machine moved anything, and money
        moved by hand while the program was down (`move_by_hand`, on a machine whose change holds
        four 5.00 pieces). Enviar answered by Return alone (the question, both keypads, the gap's
        question) books nothing and moves nothing: the question says no and the keypads open at
        0.00, for the holdings show no whole charge, and the gap takes no Return. The truth (0.00
        paid, 0.00 given back) with the gap confirmed on purpose charges the order its amount,
        once, and lists the move as moved by hand."""
        (self.monitor.home / "simulated_machine" / "stock").write_text(EMPTY_MACHINE.replace("500 0 0", "500 4 0"))
        self.monitor.set_machine_script("Charge ok until=%s\n" % (self.monitor.folder / "never"))
        self.start_answering_its_boxes()
        with self.monitor.till() as till:
            self.assertEqual(till.add(id1, amount), "OK|Added")
        self.monitor.wait_until(lambda: self.monitor.query("SELECT state FROM MachineJournal") == [("calling",)],
                                what="the charge under way")
        self.monitor.kill()
        move_by_hand()

        self.monitor.set_machine_script("")
        self.start_answering_its_boxes()
        self.assertEqual(self.monitor.query("SELECT manual FROM Cola WHERE id1 = ?", id1), [(1,)],
                         "it waits for a word")

        self.answer_enviar(["Return", "Return", "Return", "Return"])
        self.monitor.wait_until(lambda: "_RESULTADO_DESCONOCIDO: sin respuesta" in self.monitor.day_log() or
                                self.monitor.ledger() or not self.monitor.query("SELECT 1 FROM Cola"),
                                what="the word declined, a charge made or the order booked")
        self.assertEqual(self.monitor.ledger(), [], "nothing moved")
        self.assertEqual(self.monitor.query("SELECT count(*) FROM Procesados WHERE cobrado <> 0 OR devuelto <> 0"),
                         [(0,)], "nothing booked")
        self.assertEqual(self.monitor.query("SELECT manual FROM Cola WHERE id1 = ?", id1), [(1,)], "it still waits")

        self.answer_enviar(["Return", "Return", "Return", "yes"])
        self.monitor.wait_until(lambda: not self.monitor.query("SELECT 1 FROM Cola"), what="the order charged")
        self.monitor.end()
        self.assertEqual([row[:4] for row in self.monitor.ledger()], [("Charge", amount, amount, 0)])
        self.assertEqual(self.monitor.query("SELECT count(*) FROM Procesados WHERE error LIKE '%movido a mano'"),
                         [(1,)], "the move is listed as moved by hand, once")
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb",
                                   self.monitor.home / "simulated_machine" / "ledger", orders={id1: amount}), [])

    def test_return_on_the_word_books_no_move_by_hand_and_the_truth_charges_the_order_once(self):
        """An order of 12.50, and a 5.00 coin taken out of the change."""
        self.return_books_nothing_and_the_truth_charges_the_order_once(
            "K1", 1250, lambda: self.monitor.move_out_of_band(500, -1))
        self.assertEqual(
            self.monitor.query("SELECT count(*) FROM Procesados WHERE error LIKE '%máquina: 5.00: -5.00 movido a mano'"),
            [(1,)], "the coin is listed as taken out by hand")

    def test_the_whole_amount_put_by_hand_where_a_charge_never_puts_it_is_not_taken_for_the_charge(self):
        """An order of 5.00, and a 5.00 note put into the cash box, where a charge never puts one
        (the machine keeps them as change): the holdings' net is the whole charge, but not as the
        machine would have taken it."""
        self.return_books_nothing_and_the_truth_charges_the_order_once(
            "G1", 500, lambda: self.monitor.move_out_of_band(500, 1, cash_box=True))
        self.assertIn("RECUPERAR_DIARIO_1_1_SIN_EXPLICAR: VALUEINCENTS=500 BEFOREVALUE=2000 AFTERVALUE=2500 "
                      "PAIDINVALUE=500 PAIDOUTVALUE=0", self.monitor.day_log())

    def test_a_database_held_across_the_charges_return_records_the_charge_once(self):
        go = self.monitor.folder / "go"
        self.monitor.set_machine_script("Charge ok until=%s\n" % go)
        self.monitor.start()
        held = []
        holder = threading.Thread(target=lambda: held.append(hold_across_return(
            self.monitor.home / "Tessivan2.mdb", self.monitor.home / "simulated_machine" / "ledger", "read", go)))
        holder.start()
        with self.monitor.till() as till:
            self.assertEqual(till.add("K1", 4321), "OK|Added")
        holder.join()
        self.assertEqual(held, [True], "the lock was taken before the charge returned")
        self.monitor.wait_until(
            lambda: self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'")[0][0] == 0,
            what="the charge recorded")
        self.monitor.kill()

        self.monitor.set_machine_script("")
        self.monitor.start()
        with self.monitor.till() as till:
            self.assertEqual(till.state("K1"), "OK|OK")
        time.sleep(0.5)  # a pass of the AUTO queue would charge an order left sendable now
        self.monitor.end()

        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 4321)])
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb",
                                   self.monitor.home / "simulated_machine" / "ledger", orders={"K1": 4321}), [])


if __name__ == "__main__":
    main()
