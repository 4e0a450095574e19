#!/usr/bin/env python3
"""The real tessivane under Xvfb, driven through its main window as a cashier would: connecting
while orders wait in AUTO charges each once after the balance check, with no false incident;
a scanned ticket whose charge takes 3 s, then the close button, ends the program with status 0
and frees its folder for the next start."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import BARCODE, MonitorTest, main  # noqa: E402

# Every level reading takes a while, so a queue pass would have time to reach the machine
# during the balance check.
SLOW_LEVELS = "GetLevels ok delay_ms=300\n" * 12


class OneCallAtATimeTest(MonitorTest):
    ini = BARCODE

    def test_connecting_with_orders_waiting_in_auto_charges_each_once(self):
        self.monitor.set_machine_script(SLOW_LEVELS)
        self.monitor.start().started()
        self.monitor.click_connection_button(lambda: "DESCONECTARMORVA_DISCONNECT_OK" in self.monitor.day_log(),
                                             "the machine disconnected")
        with self.monitor.till() as till:
            self.assertEqual(till.add("K1", 1250), "OK|Added")
            self.assertEqual(till.add("K2", 800), "OK|Added")
        connections = self.monitor.day_log().count("CONECTARMORVA_CONNECT_OK")
        self.monitor.click_connection_button(
            lambda: self.monitor.day_log().count("CONECTARMORVA_CONNECT_OK") > connections, "the machine connected")
        self.monitor.wait_until(lambda: len(self.charged()) == 2, what="both orders charged")
        self.assertTrue(self.monitor.alive(), self.monitor.lines[-20:])
        self.assertEqual(self.charged(), [("K1", "OK"), ("K2", "OK")])
        self.assertEqual([row[0] for row in self.monitor.ledger()], ["Charge", "Charge"])
        self.assertEqual(self.unsettled(), 0)
        self.monitor.close()
        self.exited()

    def test_a_scan_in_auto_with_a_slow_charge_then_the_close_button_ends_the_program(self):
        self.monitor.set_machine_script("Charge ok delay_ms=3000\n")
        self.monitor.start().started()
        self.monitor.scan("0012340012507")
        self.monitor.wait_until(lambda: self.charged() == [("001234", "OK")], what="the scanned ticket charged")
        self.monitor.close()
        self.exited()
        self.assertEqual(self.unsettled(), 0)

        self.monitor.set_machine_script("")
        self.monitor.start().started()
        self.assertNotIn("ya está funcionando", "\n".join(self.monitor.lines))
        self.monitor.close()
        self.exited()


if __name__ == "__main__":
    main()
