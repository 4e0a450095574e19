#!/usr/bin/env python3
"""The tessivane program started on a database its version 5ae45b7 wrote, where a group of T1's
sale of 30.00 and T2's refund of 5.00, paid with a 50.00 note the machine had no change for, left
the 25.00 of change on the refund: the start lays the change on the sale, once, however often the
program is killed and started again; Enviar on the sale pays it out on the box that names it,
booked as change given back on the sale, and Enviar on the refund moves nothing. Where that
version then cancelled T1, paid in full, the start owes the customer T1's 30.00 with the change,
55.00 on one order of the program's own, and tells the cashier so once, whatever the starts after
it; its Enviar pays it all out. The machine's ledger and the tills' amounts reconcile with what was
booked."""

import shutil
import sqlite3
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from reconciliation import reconcile  # noqa: E402
from running_monitor import FIRST_ROW_FROM_TOP, SEND_COLUMN_FROM_RIGHT, MonitorTest, main  # noqa: E402

EARLIER = Path(__file__).resolve().parents[1] / "cashbox" / "earlier-version"
START_END = "QZGETLEVELS_MOSTRARNIVEL_"  # the start-up's last reading of the machine
PLACED = "CAMBIO_AGRUPADO_REUBICADO_2: OWEDVALUE=2500 HOLDER=1"
CARRIER = 3  # the order of the program's own that the start queues
TOLD = "CAMBIO_DEBIDO_%d: OWEDVALUE=5500" % CARRIER  # what the cashier was told at the start


def holdings(stock):
    """What a simulated machine's stock file says it holds, change and cash box."""
    rows = (line.split() for line in stock.splitlines() if line and not line.startswith("#"))
    return sum(int(value) * (int(change) + int(cash_box)) for value, change, cash_box, *_ in rows)


class EarlierGroupChangeTest(MonitorTest):
    def place_the_earlier_database(self, name):
        """The earlier version's database, its machine's stock and ledger and its initial
        balance; the exit balance what the machine holds, so the start tells no hand move."""
        earlier = EARLIER / name
        with sqlite3.connect(self.monitor.home / "Tessivan2.mdb") as database:
            database.executescript((earlier / "database.sql").read_text(encoding="utf-8"))
        machine = self.monitor.home / "simulated_machine"
        for file in ("stock", "ledger"):
            shutil.copy(earlier / file, machine / file)
        key = self.monitor.folder / "root" / "registry" / "Software" / "Morvantile" / "Tessivane"
        key.mkdir(parents=True, exist_ok=True)
        (key / "Saldo_Inicial").write_text((earlier / "Saldo_Inicial").read_text())
        (key / "Saldo_Exit").write_text(str(holdings((earlier / "stock").read_text())))

    def start(self, told=False):
        """A start on the folder, until its start-up has ended, with no box waiting; `told`, the
        one box it opens first answered."""
        starts = self.monitor.day_log().count(START_END)
        self.monitor.launch()
        if told:
            self.monitor.answer_new_window(set())
        self.monitor.wait_until(lambda: self.monitor.day_log().count(START_END) > starts, what="the start-up's end")
        self.assertEqual(len(self.monitor.windows()), 1, "no message at the start but the one answered")

    def queued(self):
        return self.monitor.query("SELECT id1, importe, creditoError FROM Cola ORDER BY idQZ")

    def enviar_answered_aceptar(self):
        """Enviar on the queue's first order, and its box's Aceptar clicked on purpose."""
        x, y, width, _ = self.monitor.main_window()
        shown = set(self.monitor.windows())
        self.monitor.click(x + width - SEND_COLUMN_FROM_RIGHT, y + FIRST_ROW_FROM_TOP,
                           lambda: self.monitor.new_windows(shown), "the box of Enviar")
        self.monitor.click_first_button(shown)

    def test_the_start_lays_the_change_on_the_sale_which_pays_it_out_as_change(self):
        self.place_the_earlier_database("group-change-on-the-refund-5ae45b7")
        self.start()
        laid = [("T1", 3000, 5500), ("T2", -500, -500)]
        self.assertEqual(self.queued(), laid, "the sale owes the change, the refund nothing")
        self.assertEqual(self.monitor.query("SELECT cambioDebido FROM Procesados WHERE id1 = 'T1 + T2'"), [(1,)],
                         "the group's incident tells of the change its sale pays")
        self.monitor.kill()
        self.start()
        self.assertEqual(self.queued(), laid, "laid out once")
        self.assertEqual(self.monitor.day_log().count(PLACED), 1)

        self.enviar_answered_aceptar()  # the box ahead of the payout names the 25.00
        self.monitor.wait_until(lambda: self.queued() == laid[1:] and self.unsettled() == 0, what="the change paid out")
        self.enviar_answered_aceptar()  # the refund, paid: its box asks nothing more of the machine
        self.monitor.wait_until(lambda: not self.queued(), what="the refund closed")
        self.monitor.end()

        self.assertEqual([row[:4] for row in self.monitor.ledger()],
                         [("Charge", 2500, 5000, 0), ("Charge", -2500, 0, 2500)], "the change paid out once")
        self.assertEqual(self.monitor.query("SELECT id1, importeVenta, cobrado, devuelto FROM Procesados "
                                            "WHERE estado = 'OK' ORDER BY idQZ"),
                         [("T1", 3000, 0, 2500), ("T2", 0, 0, 0)], "change given back on the sale; the refund moved nothing")
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb", self.monitor.home / "simulated_machine" / "ledger",
                                   orders={"T1": 3000, "T2": -500}), [])

    def test_the_start_owes_the_cancelled_sales_money_with_the_change_and_tells_it_once(self):
        self.place_the_earlier_database("group-change-on-the-refund-sale-cancelled-5ae45b7")
        self.start(told=True)
        owed = [("T2", -500, -500), ("T1 + T2", -500, 5000)]
        self.assertEqual(self.queued(), owed, "the refund owes nothing, the group's order all the customer paid")
        self.assertEqual(self.monitor.day_log().count(TOLD), 1, "the cashier told what is owed, and by which order")
        self.monitor.kill()
        self.start()
        self.assertEqual(self.queued(), owed, "owed once")
        self.assertEqual(self.monitor.day_log().count(TOLD), 1, "told once")

        self.enviar_answered_aceptar()  # the refund, paid by the group: its box asks nothing of the machine
        self.monitor.wait_until(lambda: self.queued() == owed[1:], what="the refund closed")
        self.enviar_answered_aceptar()  # the box ahead of the payout names the 55.00
        self.monitor.wait_until(lambda: not self.queued() and self.unsettled() == 0, what="the money paid back")
        self.monitor.end()

        self.assertEqual([row[:4] for row in self.monitor.ledger()],
                         [("Charge", 2500, 5000, 0), ("Charge", -5500, 0, 5500)], "paid back once, all of it")
        self.assertEqual(reconcile(self.monitor.home / "Tessivan2.mdb", self.monitor.home / "simulated_machine" / "ledger",
                                   orders={"T1": 3000, "T2": -500}), [])


if __name__ == "__main__":
    main()
