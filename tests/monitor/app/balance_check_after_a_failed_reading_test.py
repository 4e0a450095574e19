#!/usr/bin/env python3
"""The tessivane program killed with no call running after a charge, 8.50 of coins taken out of
the change by hand, then started again with the machine's first reading failing: the balance
check waits for the next reading that answers and tells the hand move once, the charge made in
that run (before that message, or once it is answered) hiding nothing; the start after that has
nothing left to tell."""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import MonitorTest, main  # noqa: E402

START_END = "QZGETLEVELS_MOSTRARNIVEL_"  # the start-up's last reading of the machine


class BalanceCheckAfterAFailedReadingTest(MonitorTest):
    def exit_key(self):
        return self.monitor.folder / "root" / "registry" / "Software" / "Morvantile" / "Tessivane"

    def exit_balance(self):
        value = self.exit_key() / "Saldo_Exit"
        return value.read_text() if value.exists() else None

    def told(self):
        """The balance differences the day log holds, in every start so far."""
        return re.findall(r">>> Último Saldo Registrado: (\S+) -- Saldo Actual: (\S+)", self.monitor.day_log())

    def this_start(self):
        """The day log from this start on: the log is the day's, shared by every start."""
        log = self.monitor.day_log()
        return log[log.rindex(" - INICIADO"):]

    def start(self, script=""):
        """A start on the folder, until its start-up has ended."""
        self.monitor.set_machine_script(script)
        self.monitor.start()
        self.monitor.wait_until(lambda: START_END in self.this_start(), what="the start-up's end")
        self.monitor.main_window()

    def charge(self, id1, amount, exit_balance, answering=None):
        """A till's order, charged, booked and its balance stored: no call runs after it. With
        `answering` (the windows shown before), the box that tells what the next reading found is
        answered: the order waits for it when it comes first."""
        with self.monitor.till() as till:
            self.assertEqual(till.add(id1, amount), "OK|Added")
        if answering is not None:
            self.monitor.answer_new_window(answering)
        self.monitor.wait_until(lambda: self.monitor.query("SELECT estado FROM Procesados WHERE id1 = ?", id1) ==
                                [("OK",)] and self.unsettled() == 0 and self.exit_balance() == exit_balance,
                                what="%s charged and the exit balance stored" % id1)

    def test_a_hand_move_is_told_once_when_the_starts_first_reading_fails(self):
        self.monitor.move_out_of_band(100, 20)
        self.monitor.move_out_of_band(50, 10)
        self.exit_key().mkdir(parents=True, exist_ok=True)
        (self.exit_key() / "Saldo_Exit").write_text("2500")  # what the machine holds: nothing to tell
        self.start()
        self.charge("K1", 1250, "3750")
        self.monitor.kill()

        self.monitor.move_out_of_band(100, -8)
        self.monitor.move_out_of_band(50, -1)
        self.start("GetLevels error code=9 text=Sin respuesta\n")
        deferred = self.this_start()
        # The next reading that answers, K2's or the settlement's before it, tells the hand move.
        self.charge("K2", 500, "3400", answering=set(self.monitor.windows()))
        self.monitor.kill()

        self.start()
        self.assertEqual(len(self.monitor.windows()), 1, "no message at the start after the one that told it")
        self.monitor.end()

        self.assertEqual(self.told(), [("37.50", "29.00")], "the hand move told once, and only it")
        self.assertIn("COMPROBAR_SALDO_APLAZADO: se comprobará en la próxima lectura de la máquina", deferred)
        self.assertEqual([row[:2] for row in self.monitor.ledger()], [("Charge", 1250), ("Charge", 500)])


if __name__ == "__main__":
    main()
