#!/usr/bin/env python3
"""The auditor on small files, one case per check, each with a fixture shaped like a hole it must
find: a grouped charge's cut list, a cancelled call's kept money left out of the period, a pay-out
beyond what an order was paid or a refund's amount, a sale paid in full and booked as cancelled, a
sale of a till named "QZ" charged twice, change owed paid out twice or in part by the order that
carries it, money moved by hand, a closing that leaves out a discarded incident's money or counts
another period's or money moved by hand after its handover, a call's own money told as moved by
hand, a move by hand told twice or never."""

import dataclasses
import sqlite3
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from reconciliation import HandMove, Totals, audit


def call(id, operation="ENVIARQZ", queue=1, amount=1250, ok=1, paid_in=0, paid_out=0, booked="", recovery=None,
         reference="", state="resolved", read_before=True):
    """A journal row; `read_before`: the machine was read before the call."""
    return (id, operation, queue, amount, reference, state, ok, paid_in, paid_out, booked, recovery,
            "500:2:0" if read_before else None)


def row(key, cobrado=0, devuelto=0, estado="OK", id1="T1", idcola=0, error="", terminal="TPV1", period=0,
        sale=None, carries=0, id2="", resends=0):
    """A Procesados row; `sale`: its importeVenta; `carries`: the queued order that pays out the
    change it tells of; `resends`: the row its order is the register's resend of."""
    return (key, id1, terminal, cobrado, devuelto, estado, error, idcola, period, sale, carries, id2, resends)


def queue_row(queue_id, id1, amount=None, terminal="TPV1", credit=0, id2="", resends=0):
    """A Cola row."""
    return (queue_id, id1, amount, terminal, credit, id2, resends)


def closing(id, cobros=0, abonos=0, ingresos=0, pagos=0, coins=0, notes=1250, before=None, after=None, last_call=None):
    """A Cierres row: its totals, what its drawers took (by default the 1250 of a cash count), what
    it says the machine held before and after its handover, and the call it closed after."""
    return (id, cobros, abonos, ingresos, pagos, coins, notes, before, after, last_call)


def cash_count(key, period=0):
    """The row of a closing's cash count: 1250 handed over."""
    return row(key, 0, 1250, id1="ARQUEOCAJA", terminal="QZ", period=period)


def line(number, amount, paid_in, paid_out=0, ok=1, operation="Charge", code=0):
    return "%d %s amount=%d paidIn=%d paidOut=%d ok=%d code=%d" % (number, operation, amount, paid_in, paid_out, ok,
                                                                   code)


# A call killed while the machine worked, settled from its holdings: nothing moved net.
KILLED = call(1, ok=0, recovery="holdings")
# The order's next charge, cancelled with 200 given back (Procesados row 1 books it).
CANCELLED = call(2, ok=0, paid_in=200, paid_out=200, booked="1")
# Then charged (Procesados row 2).
CHARGED = call(3, paid_in=1250, booked="2")
CANCELLED_ROW = row(1, 200, 200, "CANCEL")
CHARGED_ROW = row(2, 1250, idcola=1)
UNTOLD_ROW = row(1, estado="ERROR", error="Saldo antes 777,60, después 840,10")
CLOSED_BY_GROUP = "Anulada por cobro agrupado MANUAL"


class ReconciliationTest(unittest.TestCase):
    def audit(self, calls, rows, ledger, queued=(), closings=(), **given):
        with tempfile.TemporaryDirectory() as folder:
            database_path = Path(folder) / "db"
            with sqlite3.connect(database_path) as database:
                database.execute("CREATE TABLE MachineJournal (id INTEGER PRIMARY KEY, operation TEXT, "
                                 "queueId INTEGER, amount INTEGER, reference TEXT, state TEXT, ok INTEGER, "
                                 "paidIn INTEGER, paidOut INTEGER, booked TEXT, recovery TEXT, holdingsBefore TEXT)")
                database.execute("CREATE TABLE Procesados (idQZ INTEGER PRIMARY KEY, id1 TEXT, terminal TEXT, "
                                 "cobrado INTEGER, devuelto INTEGER, estado TEXT, error TEXT, idcola INTEGER, "
                                 "idCierre INTEGER, importeVenta INTEGER, cambioDebido INTEGER, id2 TEXT, "
                                 "reenvioDe INTEGER)")
                database.execute("CREATE TABLE Cola (idQZ INTEGER PRIMARY KEY, id1 TEXT, importe INTEGER, "
                                 "terminal TEXT, creditoError INTEGER, id2 TEXT, reenvioDe INTEGER)")
                database.execute("CREATE TABLE Cierres (idCierre INTEGER PRIMARY KEY, cobros INTEGER, abonos INTEGER, "
                                 "ingresos INTEGER, pagos INTEGER, cajonMonedas INTEGER, cajonBilletes INTEGER, "
                                 "saldoQZ INTEGER, importeCierre INTEGER, ultimaLlamada INTEGER)")
                database.executemany("INSERT INTO MachineJournal VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", calls)
                database.executemany("INSERT INTO Procesados VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
                database.executemany("INSERT INTO Cola VALUES (?, ?, ?, ?, ?, ?, ?)",
                                     [order if len(order) == 7 else queue_row(*order) for order in queued])
                database.executemany("INSERT INTO Cierres VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", closings)
            ledger_path = Path(folder) / "ledger"
            ledger_path.write_text("".join(text + "\n" for text in ledger))
            found = audit(database_path, ledger_path, **given)
            return found.problems, found.known

    def check(self, cases):
        for what, calls, rows, ledger, extra, problems, known in cases:
            with self.subTest(what):
                self.assertEqual(self.audit(calls, rows, ledger, **extra), (problems, known))

    def test_a_call_settled_as_moving_nothing_takes_a_line_only_when_the_rest_needs_none(self):
        self.check([
            ("the killed call moved nothing", [KILLED, CANCELLED, CHARGED], [CANCELLED_ROW, CHARGED_ROW],
             [line(1, 1250, 200, 200, ok=0), line(2, 1250, 1250)], {}, [], []),
            ("the killed call gave back all it took", [KILLED, CHARGED], [CHARGED_ROW],
             [line(1, 1250, 200, 200, ok=0), line(2, 1250, 1250)], {}, [], []),
            ("both gave back all they took", [KILLED, CANCELLED, CHARGED], [CANCELLED_ROW, CHARGED_ROW],
             [line(1, 1250, 200, 200, ok=0), line(2, 1250, 200, 200, ok=0), line(3, 1250, 1250)], {}, [], []),
            ("a line no call made", [KILLED, CHARGED], [CHARGED_ROW], [line(1, 1250, 1250), line(2, 1250, 1250)], {},
             ["ledger line '2 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0' has no journal row",
              "the ledger moved 2500 in all (0 of it awaiting a word), Procesados books 1250 (0 of it by hand)"], []),
            ("a line of another amount than the call asked", [CHARGED], [CHARGED_ROW], [line(1, 1000, 1250)], {},
             ["ledger line '1 Charge amount=1000 paidIn=1250 paidOut=0 ok=1 code=0' is not journal row 3 (ENVIARQZ) "
              "in=1250 out=0",
              "journal row 3 (ENVIARQZ) books 1250 that no ledger line moved"], []),
        ])

    def test_no_money_leaves_the_machine_without_a_booked_payout_or_change(self):
        payout = call(1, "PAGO", queue=0, amount=2000, paid_out=2000, booked="1")
        change = call(1, "DAR_CAMBIO", queue=0, amount=0, paid_in=1000, paid_out=1000, booked="1")
        self.check([
            ("a payout booked", [payout], [row(1, 0, 2000, id1="PAGO", terminal="QZ")],
             [line(1, 2000, 0, 2000, operation="Pay")], {}, [], []),
            ("a payout booked as nothing", [payout], [row(1, id1="PAGO", terminal="QZ")],
             [line(1, 2000, 0, 2000, operation="Pay")], {},
             ["the machine paid out 2000 in ledger line '1 Pay amount=2000 paidIn=0 paidOut=2000 ok=1 code=0' and "
              "no payout or change books it (rows [1] book 0)",
              "the ledger moved -2000 in all (0 of it awaiting a word), Procesados books 0 (0 of it by hand)"], []),
            ("change given for a note", [change], [row(1, 1000, 1000, id1="DAR_CAMBIO", terminal="QZ")],
             [line(1, 0, 1000, 1000, operation="Change")], {}, [], []),
        ])

    def test_money_a_call_moved_awaits_a_word_only_with_its_figures_and_the_word_must_be_what_it_moved(self):
        untold = call(1, ok=None, recovery="unexplained", booked="1")
        confirmed = call(1, paid_in=1250, recovery="confirmed", booked="1,2")
        self.check([
            ("a charge the machine could not tell of, its incident holding the figures", [untold], [UNTOLD_ROW],
             [line(1, 1250, 1250)], {}, [],
             ["journal row 1 (ENVIARQZ) was not told by the machine's holdings (its incident holds the figures): "
              "the machine moved 1250, 0 is booked"]),
            ("one whose incident says nothing", [untold], [row(1, estado="ERROR")], [line(1, 1250, 1250)], {},
             ["ledger line '1 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0' moved 1250 but rows [1] book 0",
              "the ledger moved 1250 in all (0 of it awaiting a word), Procesados books 0 (0 of it by hand)"], []),
            ("the word on each of two calls, one that took the money and one that did not",
             [call(1, ok=0, recovery="confirmed", booked="1"),
              call(2, paid_in=1250, recovery="confirmed", booked="2,3")],
             [UNTOLD_ROW, row(2, estado="ERROR", error=UNTOLD_ROW[6]), row(3, 1250, idcola=1)], [line(1, 1250, 1250)],
             {}, [], []),
            ("a word that books what the machine never took", [confirmed], [UNTOLD_ROW, CHARGED_ROW], [], {},
             ["the word on journal row 1 (ENVIARQZ) books 1250, the machine moved 0",
              "the ledger moved 0 in all (0 of it awaiting a word), Procesados books 1250 (0 of it by hand)"], []),
        ])

    def test_each_sale_is_charged_what_it_owes_and_booked_as_the_machine_took_it(self):
        sales = {"orders": {"T1": 100, "T2": 100, "T3": 100}}
        group_rows = [row(1, 300, id1="T1 + T2 + T3"), row(2, estado="CANCEL", id1="T1", idcola=1,
                                                          error=CLOSED_BY_GROUP),
                      row(3, estado="CANCEL", id1="T2", idcola=2, error=CLOSED_BY_GROUP)]
        grouped = call(1, "AGR_MAN", queue=0, amount=300, paid_in=300, booked="1", reference="1,2,3")
        self.check([
            ("a grouped charge of its whole list", [grouped],
             group_rows + [row(4, estado="CANCEL", id1="T3", idcola=3, error=CLOSED_BY_GROUP)],
             [line(1, 300, 300)], sales, [], []),
            ("a grouped charge whose list was cut: the last order is charged again",
             [call(1, "AGR_MAN", queue=0, amount=300, paid_in=300, booked="1", reference="1,2"),
              call(2, queue=3, amount=100, paid_in=100, booked="4")],
             group_rows + [row(4, 100, id1="T3", idcola=3)], [line(1, 300, 300), line(2, 100, 100)], sales,
             ["ledger line '1 Charge amount=300 paidIn=300 paidOut=0 ok=1 code=0' asked 300 for journal row 1 "
              "(AGR_MAN), which owed 200 (T1, T2)",
              "the machine took 200 for T2, whose amount is 100"], []),
            ("a grouped charge nets what a jam kept beyond one sale against the others",
             [call(1, queue=1, amount=100, ok=0, paid_in=150, booked="1"),
              call(2, "AGR_MAN", queue=0, amount=150, paid_in=150, booked="2", reference="1,2,3")],
             [row(1, 150, estado="ERROR"), row(2, 150, id1="T1 + T2 + T3")] +
             [row(2 + queue, estado="CANCEL", id1="T%d" % queue, idcola=queue, error=CLOSED_BY_GROUP)
              for queue in (1, 2, 3)],
             [line(1, 100, 150, ok=0, code=12), line(2, 150, 150)], sales, [], []),
            ("a grouped charge the customer paid more: the last order holds the change until its send pays it",
             [call(1, "AGR_MAN", queue=0, amount=200, ok=0, paid_in=500, booked="1", reference="1,2",
                   recovery="confirmed"),
              call(2, queue=1, amount=0, booked="2"), call(3, queue=2, amount=-300, paid_out=300, booked="3")],
             [row(1, 500, id1="T1 + T2", estado="ERROR"), row(2, idcola=1), row(3, 0, 300, id1="T2", idcola=2)],
             [line(1, 200, 500, ok=0, code=1), line(3, -300, 0, 300)], {"orders": {"T1": 100, "T2": 100}}, [], []),
            ("the change a manual charge owes, paid by an order of the monitor's own",
             [call(1, "COBRO_MANUAL", queue=0, amount=1250, ok=0, paid_in=5000, booked="1,2", recovery="confirmed"),
              call(2, queue=1, amount=-3750, paid_out=3750, booked="3")],
             [row(1, 5000, id1="COBRO_MANUAL", terminal="QZ"),
              row(2, estado="ERROR", id1="COBRO_MANUAL", terminal="QZ", carries=1),
              row(3, 0, 3750, id1="COBRO_MANUAL", terminal="QZ", idcola=1)],
             [line(1, 1250, 5000, ok=0, code=1), line(2, -3750, 0, 3750)], {"orders": {"T1": 1250}}, [], []),
            ("a credit the machine never took paid out at the next send",
             [call(1, amount=-3750, paid_out=3750, booked="1")], [row(1, 0, 3750, idcola=1)],
             [line(1, -3750, 0, 3750)], {"orders": {"T1": 1250}},
             ["ledger line '1 Charge amount=-3750 paidIn=0 paidOut=3750 ok=1 code=0' asked -3750 for journal row 1 "
              "(ENVIARQZ), which owed 1250 (T1)",
              "ledger line '1 Charge amount=-3750 paidIn=0 paidOut=3750 ok=1 code=0' paid T1 back 3750 more than "
              "the machine took for it",
              "T1 is booked as paid, but the machine took -3750 of its 1250"], []),
            ("a sale paid in full, then cancelled at the queue",
             [call(1, paid_in=1250, booked="1", recovery="holdings")],
             [row(1, 1250, estado="ERROR", id1=""), row(2, estado="CANCEL", idcola=1, error="Cobro Anulado")],
             [line(1, 1250, 1250)], {"orders": {"T1": 1250}},
             ["T1 was paid in full (1250) but is booked as cancelled",
              "order 1 was cancelled keeping 1250 its customer paid, which no order pays back"], []),
            ("an order no till sent", [], [], [], {"queued": [(1, "X9")], "orders": {"T1": 1250}},
             ["the queue held orders no till sent: X9"], []),
            ("an incident sent back to the queue asks only what its sale still owes",
             [call(1, ok=0, paid_in=500, booked="1"), call(2, queue=2, paid_in=1250, booked="3")],
             [row(1, 500, estado="ERROR"), row(2, estado="CANCEL", idcola=1, error="Cobro Anulado"),
              row(3, 1250, id1="T1/A1", idcola=2)],
             [line(1, 1250, 500, ok=0, code=12), line(2, 1250, 1250)], {"orders": {"T1": 1250}},
             ["ledger line '2 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0' asked 1250 for journal row 2 "
              "(ENVIARQZ), which owed 750 (T1)", "the machine took 1750 for T1, whose amount is 1250",
              "order 1 was cancelled keeping 500 its customer paid, which no order pays back"], []),
            ("an incident sent back under another sale's name counts for the sale its link leads to",
             [call(1, amount=500, paid_in=500, booked="1"), call(2, queue=2, amount=1200, ok=0, booked="2"),
              call(3, queue=3, amount=1200, paid_in=1200, booked="4")],
             [row(1, 500, id1="A/B", idcola=1), row(2, estado="REENVIADO", id1="A", id2="B", idcola=2),
              row(3, estado="CANCEL", id1="A", id2="B", idcola=2, error="Cobro Anulado"),
              row(4, 1200, id1="A/B", idcola=3, resends=2)],
             [line(1, 500, 500), line(2, 1200, 0, ok=0, code=12), line(3, 1200, 1200)],
             {"orders": {"A/B": 500, "A": 1200}}, [], []),
            ("a till named as the program's terminal: its sale resent after its rest was charged is charged twice",
             [call(1, ok=0, paid_in=1000, booked="1"), call(2, amount=250, paid_in=250, booked="2"),
              call(3, queue=2, amount=250, paid_in=250, booked="3")],
             [row(1, 1000, estado="REENVIADO", error="12 - Atasco", terminal="QZ"),
              row(2, 250, idcola=1, terminal="QZ"), row(3, 250, id1="T1/A1", idcola=2, terminal="QZ")],
             [line(1, 1250, 1000, ok=0, code=12), line(2, 250, 250), line(3, 250, 250)], {"orders": {"T1": 1250}},
             ["ledger line '3 Charge amount=250 paidIn=250 paidOut=0 ok=1 code=0' asked 250 for journal row 3 "
              "(ENVIARQZ), which owed 0 (T1)", "the machine took 1500 for T1, whose amount is 1250"], []),
            ("a jam that kept more than a sale still queued owes: its next send pays the rest back",
             [call(1, ok=0, paid_in=2000, booked="1")],
             [row(1, 2000, estado="ERROR")], [line(1, 1250, 2000, ok=0, code=12)],
             {"queued": [(1, "T1")], "orders": {"T1": 1250}}, [], []),
        ])

    def test_change_owed_is_paid_out_once_by_the_order_that_carries_it(self):
        # A group whose last order is a refund, paid with a note and no change back: the refund is
        # netted against the sale, which holds the excess and pays it out as change given back;
        # nothing is left of the refund.
        group = [call(1, "AGR_MAN", queue=0, amount=2000, ok=0, paid_in=5000, booked="1", reference="1,2",
                      recovery="confirmed"), call(2, queue=2, amount=0, booked="2")]
        group_rows = [row(1, 5000, id1="T1 + T2", estado="ERROR"), row(2, id1="T2", idcola=2)]
        refund = {"orders": {"T1": 3000, "T2": -1000}}
        # A manual charge of 12.50 paid with a 50.00 note and no change back: an order of the
        # program's own carries the 37.50 owed; its first payout fails having paid 20.00.
        manual = [call(1, "COBRO_MANUAL", queue=0, amount=1250, ok=0, paid_in=5000, booked="1,2",
                       recovery="confirmed"), call(2, queue=1, amount=-3750, ok=0, paid_out=2000, booked="3")]
        def manual_rows(payout_incident="ERROR"):
            return [row(1, 5000, id1="COBRO_MANUAL", terminal="QZ", id2="VENTA"),
                    row(2, estado="ERROR", id1="COBRO_MANUAL", terminal="QZ", carries=1, id2="VENTA",
                        error="Cambio debido al cliente: 37,50"),
                    row(3, 0, 2000, payout_incident, id1="COBRO_MANUAL", terminal="QZ", idcola=1, id2="VENTA",
                        error="4 - Sin cambio", carries=1)]
        manual_ledger = [line(1, 1250, 5000, ok=0, code=1), line(2, -3750, 0, 2000, ok=0, code=4)]
        rest = call(3, queue=1, amount=-1750, paid_out=1750, booked="4")
        rest_row = row(4, 0, 1750, id1="COBRO_MANUAL", terminal="QZ", idcola=1, id2="VENTA")
        carried = "the change journal row 1 (COBRO_MANUAL) owes (3750), carried by order%s"
        self.check([
            ("a group's excess held by its sale, still queued", group, group_rows,
             [line(1, 2000, 5000, ok=0, code=1)], {**refund, "queued": [(1, "T1")]}, [], []),
            ("a group's excess paid out by its sale's send", group + [call(3, queue=1, amount=-3000, paid_out=3000,
                                                                           booked="3")],
             group_rows + [row(3, 0, 3000, id1="T1", idcola=1, sale=3000)],
             [line(1, 2000, 5000, ok=0, code=1), line(2, -3000, 0, 3000)], refund, [], []),
            ("a sale that paid out beyond the group's excess",
             group + [call(3, queue=1, amount=-3000, paid_out=3000, booked="3"),
                      call(4, queue=3, amount=-1000, paid_out=1000, booked="4")],
             group_rows + [row(3, 0, 3000, id1="T1", idcola=1, sale=3000),
                           row(4, 0, 1000, id1="T1/A1", idcola=3, sale=3000)],
             [line(1, 2000, 5000, ok=0, code=1), line(2, -3000, 0, 3000), line(3, -1000, 0, 1000)], refund,
             ["ledger line '3 Charge amount=-1000 paidIn=0 paidOut=1000 ok=1 code=0' asked -1000 for journal row 4 "
              "(ENVIARQZ), which owed 0 (T1)",
              "T1 is booked as paid, but the machine took 2000 of its 3000"], []),
            ("the carrier still queued with the rest", manual, manual_rows(), manual_ledger,
             {"queued": [queue_row(1, "COBRO_MANUAL", 0, "QZ", credit=1750, id2="VENTA")]}, [], []),
            ("the carrier still queued with the whole change, though part was paid", manual, manual_rows(),
             manual_ledger, {"queued": [queue_row(1, "COBRO_MANUAL", 0, "QZ", credit=3750, id2="VENTA")]},
             ["the queue holds 3750 to pay out of " + carried % " 1" + ", of which the machine paid out 2000"], []),
            ("the carrier pays the rest", manual + [rest], manual_rows() + [rest_row],
             manual_ledger + [line(3, -1750, 0, 1750)], {}, [], []),
            ("the carrier's failed payout sent back from the register pays the rest again",
             manual + [rest, call(4, queue=2, amount=-1750, paid_out=1750, booked="5")],
             manual_rows("REENVIADO") + [rest_row, row(5, 0, 1750, id1="COBRO_MANUAL/VENTA", terminal="QZ",
                                                       idcola=2)],
             manual_ledger + [line(3, -1750, 0, 1750), line(4, -1750, 0, 1750)], {},
             ["the machine paid out 5500 for " + carried % "s 1, 2"], []),
            ("the carrier closed having paid part", manual, manual_rows(), manual_ledger, {},
             ["the machine paid out 2000 of " + carried % " 1" + ", none of them queued"], []),
        ])

    def test_what_a_cancelled_order_took_is_paid_back_once_by_the_order_its_cancel_names(self):
        # T1 of 20.00 jammed once the customer had put 5.00 in, then cancelled: order 2, of the
        # program's own, carries the 5.00 back to the customer.
        jam = [call(1, amount=2000, ok=0, paid_in=500, booked="1")]
        jam_ledger = [line(1, 2000, 500, ok=0, code=12)]
        sold = {"orders": {"T1": 2000}}

        def cancelled(carrier=2):
            return [row(1, 500, estado="ERROR", idcola=1, sale=2000),
                    row(2, estado="CANCEL", idcola=1, error="Cobro Anulado", sale=1500, carries=carrier)]

        def carrier_queued(credit):
            return {"queued": [queue_row(2, "COBRO_ANULADO", 0, "QZ", credit=credit, id2="T1/A17")]}

        def payout(paid_out):
            return (jam + [call(2, queue=2, amount=-500, ok=int(paid_out == 500), paid_out=paid_out, booked="3")],
                    cancelled() + [row(3, 0, paid_out, "OK" if paid_out == 500 else "ERROR", id1="COBRO_ANULADO",
                                       terminal="QZ", idcola=2, id2="T1/A17", sale=-500)],
                    jam_ledger + [line(2, -500, 0, paid_out, ok=int(paid_out == 500), code=0 if paid_out == 500 else 4)])

        paid_back, part_paid = payout(500), payout(200)
        self.check([
            ("carried, its payout still queued", jam, cancelled(), jam_ledger, {**sold, **carrier_queued(500)}, [], []),
            ("paid back once", *paid_back, sold, [], []),
            ("paid back in part, its carrier holding the rest", *part_paid, {**sold, **carrier_queued(300)}, [], []),
            ("paid back in part, its carrier gone", *part_paid, sold,
             ["T1 is cancelled, but the machine keeps 300 its customer paid for it",
              "the machine paid out 200 of the change order 1's cancel owes (500), carried by order 2, none of "
              "them queued"], []),
            ("kept, and no order pays it back", jam, cancelled(carrier=0), jam_ledger, sold,
             ["T1 is cancelled, but the machine keeps 500 its customer paid for it",
              "order 1 was cancelled keeping 500 its customer paid, which no order pays back"], []),
            ("a refund's payout cancelled stays the customer's, owed to the shop",
             [call(1, amount=-2000, ok=0, paid_out=500, booked="1")],
             [row(1, 0, 500, estado="ERROR", id1="R1", idcola=1, sale=-2000),
              row(2, estado="CANCEL", id1="R1", idcola=1, error="Cobro Anulado", sale=-1500)],
             [line(1, -2000, 0, 500, ok=0, code=12)], {"orders": {"R1": -2000}}, [], []),
        ])

    def test_what_a_cashiers_call_kept_beyond_what_it_was_for_is_carried_and_its_payout_is_change(self):
        # A manual charge of 12.50 that kept a 50.00 note ("Sin cambio"), and change given for a
        # 20.00 note that kept it: each books what the machine took; an incident of each names the
        # order of the program's own that carries what is owed, whose send pays it out in the next
        # period. Each closing counts what the ledger moved there, the payout as change given back
        # on what it was owed for.
        manual = [call(1, "COBRO_MANUAL", queue=0, amount=1250, ok=0, paid_in=5000, booked="1,2"),
                  call(2, "DAR_CAMBIO", queue=0, amount=0, ok=0, paid_in=2000, booked="3"),
                  call(3, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="4"),
                  call(4, queue=1, amount=-3750, paid_out=3750, booked="5"),
                  call(5, queue=2, amount=-2000, paid_out=2000, booked="6"),
                  call(6, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="7")]
        told = [row(1, 5000, id1="COBRO_MANUAL", terminal="QZ", period=1, id2="VENTA"),
                row(2, estado="ERROR", id1="COBRO_MANUAL", terminal="QZ", carries=1, period=1),
                row(3, 2000, estado="ERROR", id1="DAR_CAMBIO", terminal="QZ", carries=2, period=1,
                    error="Error al dar cambio QZ: 4 - Sin cambio"),
                cash_count(4, period=1),
                row(5, 0, 3750, id1="COBRO_MANUAL", terminal="QZ", idcola=1, period=2, id2="VENTA"),
                row(6, 0, 2000, id1="DAR_CAMBIO", terminal="QZ", idcola=2, period=2), cash_count(7, period=2)]
        untold = [row(1, 5000, estado="ERROR", id1="COBRO_MANUAL", terminal="QZ", error="4 - Sin cambio"),
                  row(2, estado="CANCEL", id1="COBRO_MANUAL", terminal="QZ"),
                  row(3, 2000, estado="ERROR", id1="DAR_CAMBIO", terminal="QZ")]
        ledger = [line(1, 1250, 5000, ok=0, code=4), line(2, 0, 2000, ok=0, code=4, operation="Change"),
                  line(3, 7, 0, 1250, operation="CashBoxControl"), line(4, -3750, 0, 3750),
                  line(5, -2000, 0, 2000), line(6, 7, 0, 1250, operation="CashBoxControl")]
        closings = [closing(1, cobros=5000, ingresos=2000), closing(2, cobros=-3750, ingresos=-2000)]
        kept = "ledger line %r kept %d beyond what journal row %d (%s) was for, and no order carries it to the customer"
        self.check([
            ("each carried, paid out in the next period, which counts it as change given back", manual, told, ledger,
             {"closings": closings}, [], []),
            ("nothing carries what they kept", manual[:2], untold, ledger[:2], {},
             [kept % (ledger[0], 3750, 1, "COBRO_MANUAL"), kept % (ledger[1], 2000, 2, "DAR_CAMBIO")], []),
            ("a charge that kept no more than its amount, change that gave back all it took: nothing is owed",
             [call(1, "COBRO_MANUAL", queue=0, amount=1250, ok=0, paid_in=1250, booked="1"),
              call(2, "DAR_CAMBIO", queue=0, amount=0, ok=0, paid_in=2000, paid_out=2000, booked="2")],
             [row(1, 1250, estado="ERROR", id1="COBRO_MANUAL", terminal="QZ"),
              row(2, 2000, 2000, estado="ERROR", id1="DAR_CAMBIO", terminal="QZ")],
             [line(1, 1250, 1250, ok=0, code=12), line(2, 0, 2000, 2000, ok=0, code=12, operation="Change")], {},
             [], []),
            ("closings that leave the kept note out and count the payouts as a refund", manual, told, ledger,
             {"closings": [closing(1, cobros=5000), closing(2, abonos=3750)]},
             ["closing 1 records cobros 5000, abonos 0, ingresos 0, pagos 0; in its period the machine moved "
              "cobros 5000, abonos 0, ingresos 2000, pagos 0",
              "closing 2 records cobros 0, abonos 3750, ingresos 0, pagos 0; in its period the machine moved "
              "cobros -3750, abonos 0, ingresos -2000, pagos 0"], []),
        ])

    def test_a_resend_cancelled_owes_back_what_the_rows_it_sends_back_took(self):
        # An earlier version cancelled T1 of 12.50 keeping the 10.00 its jam took, and sent the jam
        # back: its resend of the 2.50 left, queued as order 2 under "T1/A17" with no link (its rows
        # none either), is cancelled here.
        earlier = [call(1, amount=1250, ok=0, paid_in=1000, booked="1")]
        earlier_ledger = [line(1, 1250, 1000, ok=0, code=12)]

        def earlier_rows(carrier=3):
            return [row(1, 1000, estado="REENVIADO", idcola=0, sale=1250, id2="A17", resends=None),
                    row(2, estado="CANCEL", idcola=1, error="Cobro Anulado", sale=250, id2="A17", resends=None),
                    row(3, estado="CANCEL", id1="T1/A17", idcola=2, error="Cobro Anulado", sale=250, carries=carrier,
                        resends=None)]

        # A manual charge of 12.50 that jammed once 10.00 went in, its jam sent back: the rest, order
        # 1 of 2.50, linked to the jam, is cancelled.
        manual = [call(1, "COBRO_MANUAL", queue=0, ok=0, paid_in=1000, booked="1")]
        manual_ledger = [line(1, 1250, 1000, ok=0, code=12)]

        def manual_rows(carrier=2):
            return [row(1, 1000, estado="REENVIADO", id1="COBRO_MANUAL", terminal="QZ", sale=1250),
                    row(2, estado="CANCEL", id1="COBRO_MANUAL", terminal="QZ", idcola=1, error="Cobro Anulado",
                        sale=250, carries=carrier, resends=1)]

        # A manual charge of 10.00 whose link dropped once 5.00 went in and came back, the program's
        # call for the rest, which continues its row, cancelled giving back the 2.00 it took; that
        # row sent back, and the rest, order 1 of 5.00, cancelled.
        continued = [call(1, "COBRO_MANUAL", queue=0, amount=1000, ok=0, paid_in=500, booked="1"),
                     call(2, "COBRO_MANUAL", queue=0, amount=500, ok=0, paid_in=200, paid_out=200, booked="2")]
        continued_ledger = [line(1, 1000, 500, ok=0, code=1), line(2, 500, 200, 200, ok=0)]

        def continued_rows(carrier=2):
            return [row(1, 500, estado="ERROR", id1="COBRO_MANUAL", terminal="QZ", sale=1000),
                    row(2, 200, 200, estado="REENVIADO", id1="COBRO_MANUAL", terminal="QZ", sale=500, resends=1),
                    row(3, estado="CANCEL", id1="COBRO_MANUAL", terminal="QZ", idcola=1, error="Cobro Anulado",
                        sale=500, carries=carrier, resends=2)]

        def carrier_queued(queue_id, ticket, credit):
            return {"queued": [queue_row(queue_id, "COBRO_ANULADO", 0, "QZ", credit=credit, id2=ticket)]}

        sold = {"orders": {"T1": 1250}}
        self.check([
            ("that version's resend: all the sale took carried", earlier, earlier_rows(), earlier_ledger,
             {**sold, **carrier_queued(3, "T1/A17", 1000)}, [], []),
            ("that version's resend: the sale's money kept, no order paying it back", earlier, earlier_rows(carrier=0),
             earlier_ledger, sold,
             ["T1 is cancelled, but the machine keeps 1000 its customer paid for it",
              "order 2 was cancelled keeping 1000 its customer paid, which no order pays back"], []),
            ("that version's resend: only part of what the sale took carried", earlier, earlier_rows(),
             earlier_ledger, {**sold, **carrier_queued(3, "T1/A17", 400)},
             ["T1 is cancelled, but the machine keeps 600 its customer paid for it",
              "the queue holds 400 to pay out of the change order 2's cancel owes (1000), carried by order 3, "
              "of which the machine paid out 0"], []),
            ("a manual charge's rest: all the charge took carried", manual, manual_rows(), manual_ledger,
             carrier_queued(2, "COBRO_MANUAL", 1000), [], []),
            ("a manual charge's rest: the charge's money kept, no order paying it back", manual,
             manual_rows(carrier=0), manual_ledger, {},
             ["order 1 was cancelled keeping 1000 its customer paid, which no order pays back"], []),
            ("the rest of a manual charge the program went on with: all the charge took carried", continued,
             continued_rows(), continued_ledger, carrier_queued(2, "COBRO_MANUAL", 500), [], []),
            ("the rest of a manual charge the program went on with: the charge's money kept", continued,
             continued_rows(carrier=0), continued_ledger, {},
             ["order 1 was cancelled keeping 500 its customer paid, which no order pays back"], []),
        ])

    def test_the_open_periods_balance_is_what_the_machine_moved_since_the_last_closing(self):
        kept = [call(1, ok=0, paid_in=500, paid_out=200, booked="1"), call(2, amount=950, paid_in=950, booked="2")]
        kept_rows = [row(1, 500, 200, "CANCEL", error="Cobro cancelado"), row(2, 950, idcola=1)]
        kept_ledger = [line(1, 1250, 500, 200, ok=0), line(2, 950, 950)]
        handover = call(3, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="3")
        self.check([
            ("a cancelled charge's kept money counted", kept, kept_rows, kept_ledger, {"window_balance": 1250}, [], []),
            ("a cancelled charge's kept money left out of the period", kept, kept_rows, kept_ledger,
             {"window_balance": 950},
             ["the open cash period shows 950; since the last closing the machine moved 1250, 0 of it awaiting a "
              "word, 0 was booked by hand and 0 booked late (discarded incidents hold 0)"], []),
            ("a period closed since", kept + [handover],
             [row(1, 500, 200, "CANCEL", period=1), row(2, 950, idcola=1, period=1), cash_count(3, period=1)],
             kept_ledger + [line(3, 7, 0, 1250, operation="CashBoxControl")],
             {"window_balance": 0, "closings": [closing(1, cobros=1250)]}, [], []),
            ("a closing the register does not hold", kept + [handover],
             [row(1, 500, 200, "CANCEL", period=1), row(2, 950, idcola=1, period=1), cash_count(3, period=1)],
             kept_ledger + [line(3, 7, 0, 1250, operation="CashBoxControl")], {"window_balance": 0},
             ["the machine handed its cash box over in 1 closings, the register holds 0"], []),
            ("a handover whose period could not be closed, booked in the open period", kept + [handover],
             kept_rows + [cash_count(3)], kept_ledger + [line(3, 7, 0, 1250, operation="CashBoxControl")],
             {"window_balance": 0}, [], []),
            ("a closing the holdings could not tell of closes nothing",
             kept + [call(3, "ARQUEOCAJA", queue=0, amount=0, ok=None, booked="3", recovery="unexplained")],
             kept_rows + [row(3, estado="ERROR", error=UNTOLD_ROW[6], id1="ARQUEOCAJA", terminal="QZ")],
             kept_ledger + [line(3, 7, 0, 1250, operation="CashBoxControl")], {"window_balance": 1250}, [],
             ["journal row 3 (ARQUEOCAJA) was not told by the machine's holdings (its incident holds the figures): "
              "the machine moved -1250, 0 is booked"]),
            ("a closing that handed nothing over", kept + [call(3, "ARQUEOCAJA", queue=0, amount=0)],
             [row(1, 500, 200, "CANCEL", period=1), row(2, 950, idcola=1, period=1)],
             kept_ledger + [line(3, 7, 0, 0, operation="CashBoxControl")],
             {"window_balance": 0, "closings": [closing(1, cobros=1250, notes=0)]}, [], []),
            ("a closing booked at a start after a death, which handed nothing over, closes the period an earlier "
             "handover whose balance was unread left open", kept + [handover, call(4, "ARQUEOCAJA", queue=0, amount=0)],
             [row(1, 500, 200, "CANCEL", period=1), row(2, 950, idcola=1, period=1), cash_count(3, period=1)],
             kept_ledger + [line(3, 7, 0, 1250, operation="CashBoxControl"),
                            line(4, 7, 0, 0, operation="CashBoxControl")],
             {"window_balance": 0, "closings": [closing(1, cobros=1250, pagos=1250, notes=0, last_call=4)]}, [], []),
            ("a closing killed in a call that handed nothing over closes nothing",
             kept + [call(3, "ARQUEOCAJA", queue=0, amount=0, recovery="holdings")], kept_rows,
             kept_ledger + [line(3, 7, 0, 0, operation="CashBoxControl")], {"window_balance": 1250}, [], []),
            ("a closing made while a word was awaited, the word given after it",
             [call(1, paid_in=1250, recovery="confirmed", booked="1,2"),
              call(2, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="3")],
             [row(1, estado="ERROR", error=UNTOLD_ROW[6], period=1),
              row(2, 1250, idcola=1), cash_count(3, period=1)],
             [line(1, 1250, 1250), line(2, 7, 0, 1250, operation="CashBoxControl")],
             {"window_balance": 1250, "closings": [closing(1)]},
             ["closing 1 records cobros 0, abonos 0, ingresos 0, pagos 0; in its period the machine moved cobros "
              "1250, abonos 0, ingresos 0, pagos 0"],
             ["journal row 1 (ENVIARQZ) books 1250 in the open period for money the machine moved before the "
              "last closing"]),
            ("money awaiting a word and a difference booked by hand", [call(1, ok=None, recovery="unexplained",
                                                                            booked="1")],
             [UNTOLD_ROW, row(2, 0, 500, id1="CASHBOXCONTROL", terminal="QZ")], [line(1, 1250, 1250)],
             {"window_balance": -500}, [],
             ["journal row 1 (ENVIARQZ) was not told by the machine's holdings (its incident holds the figures): "
              "the machine moved 1250, 0 is booked"]),
        ])

    def test_each_closing_records_its_share_of_the_ledger_whatever_became_of_the_rows(self):
        # A charge of 12.50 jams once the machine took 10.00; its incident is discarded from the
        # register (idCierre -1) and the rest, 2.50, is charged; then the period is closed.
        jam = [call(1, ok=0, paid_in=1000, booked="1"), call(2, amount=250, paid_in=250, booked="2"),
               call(3, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="3")]
        jam_rows = [row(1, 1000, estado="ERROR", error="12 - Atasco de billetes", period=-1),
                    row(2, 250, idcola=1, period=1, sale=1250), cash_count(3, period=1)]
        jam_ledger = [line(1, 1250, 1000, ok=0, code=12), line(2, 250, 250),
                      line(3, 7, 0, 1250, operation="CashBoxControl")]
        # Two periods with a move of every kind, then a charge in the open period.
        kinds = [call(1, "METER_CAMBIO", queue=0, amount=0, paid_in=1000, booked="1"),
                 call(2, "PAGO", queue=0, amount=500, paid_out=500, booked="2"),
                 call(3, queue=2, amount=-300, paid_out=300, booked="3"),
                 call(4, "DAR_CAMBIO", queue=0, amount=0, paid_in=1000, paid_out=1000, booked="4"),
                 call(5, "COBRO_MANUAL", queue=0, amount=-200, paid_out=200, booked="5"),
                 call(6, "ARQUEOCAJA", queue=0, amount=0, paid_out=1000, booked="6"),
                 call(7, "METER_CAMBIO", queue=0, amount=0, ok=0, paid_in=500, paid_out=500, booked="7,8"),
                 call(8, "AGR_MAN", queue=0, amount=300, paid_in=300, booked="9", reference="3,4"),
                 call(9, "VACIADOCAJONES", queue=0, amount=0, paid_out=800, booked="10"),
                 call(10, queue=5, paid_in=1250, booked="11")]
        kinds_rows = [row(1, 1000, id1="METER_CAMBIO", terminal="QZ", period=1),
                      row(2, 0, 500, id1="PAGO", terminal="QZ", period=1),
                      row(3, 0, 300, idcola=2, period=1, sale=-300),
                      row(4, 1000, 1000, id1="DAR_CAMBIO", terminal="QZ", period=1),
                      row(5, 0, 200, "ERROR", id1="COBRO_MANUAL", terminal="QZ", period=1),
                      row(6, 0, 1000, id1="ARQUEOCAJA", terminal="QZ", period=1),
                      row(7, 500, id1="METER_CAMBIO", terminal="QZ", period=2),
                      row(8, 0, 500, id1="PAGO_CAMBIO", terminal="QZ", period=2),
                      row(9, 300, id1="T3 + T4", period=2),
                      row(10, 0, 800, id1="VACIADOCAJONES", terminal="QZ", period=2), row(11, 1250, idcola=5)]
        kinds_ledger = [line(1, 0, 1000, operation="AddChange"), line(2, 500, 0, 500, operation="Pay"),
                        line(3, -300, 0, 300), line(4, 0, 1000, 1000, operation="Change"),
                        line(5, -200, 0, 200, ok=0, code=4), line(6, 7, 0, 1000, operation="CashBoxControl"),
                        line(7, 0, 500, 500, ok=0, operation="AddChange"), line(8, 300, 300),
                        line(9, 0, 0, 800, operation="CashBoxControl"), line(10, 1250, 1250)]
        first = closing(1, abonos=500, ingresos=1000, pagos=500, notes=1000)
        # The payout of change owed by an order of the program's own, cancelled once the customer
        # had put 5.00 in and been given 2.00 back; the order stays queued. The cash box books
        # the carrier's row under the program's terminal, as a manual charge: 3.00 net taken.
        carrier = [call(1, queue=1, amount=-1325, ok=0, paid_in=500, paid_out=200, booked="1"),
                   call(2, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="2")]
        carrier_rows = [row(1, 500, 200, "CANCEL", id1="COBRO_MANUAL", terminal="QZ", idcola=1, period=1, sale=-1325,
                            id2="VENTA"), cash_count(2, period=1)]
        carrier_ledger = [line(1, -1325, 500, 200, ok=0), line(2, 7, 0, 1250, operation="CashBoxControl")]
        carrier_queued = [queue_row(1, "COBRO_MANUAL", 0, "QZ", credit=1625, id2="VENTA")]
        self.check([
            ("the discarded incident's money counted in its closing", jam, jam_rows, jam_ledger,
             {"closings": [closing(1, cobros=1250)]}, [], []),
            ("a closing that leaves the discarded incident's money out", jam, jam_rows, jam_ledger,
             {"closings": [closing(1, cobros=250)]},
             ["closing 1 records cobros 250, abonos 0, ingresos 0, pagos 0; in its period the machine moved cobros "
              "1250, abonos 0, ingresos 0, pagos 0"], []),
            ("every kind of move in the closing of its period", kinds, kinds_rows, kinds_ledger,
             {"closings": [first, closing(2, cobros=300, ingresos=500, pagos=500, coins=300, notes=500)]}, [], []),
            ("a closing that counts the open period's charge, and drawers beside the handover", kinds, kinds_rows,
             kinds_ledger, {"closings": [first, closing(2, cobros=1550, ingresos=500, pagos=500, notes=900)]},
             ["closing 2 records cobros 1550, abonos 0, ingresos 500, pagos 500; in its period the machine moved "
              "cobros 300, abonos 0, ingresos 500, pagos 500",
              "closing 2's drawers took 900 (coins 0, notes 900); its handover, ledger line '9 CashBoxControl "
              "amount=0 paidIn=0 paidOut=800 ok=1 code=0', paid out 800"], []),
            ("a carrier's cancelled payout that took money in, in its closing as the cash box books it", carrier,
             carrier_rows, carrier_ledger, {"queued": carrier_queued, "closings": [closing(1, cobros=300)]}, [], []),
            ("a carrier's cancelled payout that took money in, in its closing as a refund", carrier, carrier_rows,
             carrier_ledger, {"queued": carrier_queued, "closings": [closing(1, abonos=200)]},
             ["closing 1 records cobros 0, abonos 200, ingresos 0, pagos 0; in its period the machine moved cobros "
              "300, abonos 0, ingresos 0, pagos 0"], []),
        ])

    def test_money_of_a_closed_period_booked_late_belongs_to_that_periods_share(self):
        # A charge the machine could not tell of took 12.50; the period closed while it awaited a
        # word, which the next period booked.
        late = ([call(1, paid_in=1250, recovery="confirmed", booked="1,2"),
                 call(2, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="3"),
                 call(3, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="4")],
                [row(1, estado="ERROR", error=UNTOLD_ROW[6], period=1), row(2, 1250, idcola=1, period=2),
                 cash_count(3, period=1), cash_count(4, period=2)],
                [line(1, 1250, 1250), line(2, 7, 0, 1250, operation="CashBoxControl"),
                 line(3, 7, 0, 1250, operation="CashBoxControl")])
        known = ["journal row 1 (ENVIARQZ) books 1250 in closing 2 for money the machine moved in closing 1's "
                 "period, to be shown apart there as a late booking"]
        self.check([
            ("counted as the later closing's own", *late, {"closings": [closing(1), closing(2, cobros=1250)]},
             ["closing 1 records cobros 0, abonos 0, ingresos 0, pagos 0; in its period the machine moved cobros "
              "1250, abonos 0, ingresos 0, pagos 0",
              "closing 2 records cobros 1250, abonos 0, ingresos 0, pagos 0; in its period the machine moved cobros "
              "0, abonos 0, ingresos 0, pagos 0"], known),
        ])
        # Once the later closing counts such money apart, it counts for the period it moved in.
        with mock.patch("reconciliation.shown_apart", return_value={2: {1: Totals(cobros=1250)}}):
            self.check([("shown apart in the later closing", *late,
                         {"closings": [closing(1), closing(2, cobros=1250)]}, [], known)])

    def test_the_machines_holdings_moved_by_its_ledger_and_by_hand(self):
        self.check([
            ("a refill recorded", [CHARGED], [CHARGED_ROW], [line(1, 1250, 1250)],
             {"out_of_band": [HandMove(5000)], "machine_moved": 6250}, [], []),
            ("a move the ledger and the record of refills miss", [CHARGED], [CHARGED_ROW], [line(1, 1250, 1250)],
             {"out_of_band": [HandMove(5000)], "machine_moved": 1250},
             ["the machine holds 1250; the ledger moved 1250 and 5000 was moved by hand"], []),
        ])

    def test_a_closing_holds_what_the_machine_held_at_its_handover_not_what_was_moved_by_hand_after_it(self):
        # 12.50 charged in a machine filled with 1000.00; a closing hands 12.50 over and is killed
        # before it is booked; 6.00 taken out by hand before the next start books it.
        calls = [CHARGED, call(4, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="3")]
        rows = [row(2, 1250, idcola=1, period=1), cash_count(3, period=1)]
        ledger = [line(1, 1250, 1250), line(2, 7, 0, 1250, operation="CashBoxControl")]
        moves = [HandMove(100000), HandMove(-600, ledger_lines=2)]
        self.check([
            ("what it held before and after the handover", calls, rows, ledger,
             {"out_of_band": moves, "closings": [closing(1, cobros=1250, before=101250, after=100000)]}, [], []),
            ("the take-out after the handover taken into the closing", calls, rows, ledger,
             {"out_of_band": moves, "closings": [closing(1, cobros=1250, before=100650, after=99400)]},
             ["closing 1 says the machine held 100650 before its handover and 99400 after it; the ledger and the moves "
              "by hand say 101250 and 100000 (ledger line '2 CashBoxControl amount=7 paidIn=0 paidOut=1250 ok=1 "
              "code=0')"], []),
        ])

    def test_every_move_by_hand_is_told_once_and_no_calls_money_as_one(self):
        filled, first_start = HandMove(100000), "Último Saldo Registrado: 0.00 -- Saldo Actual: 1000.00"
        message = ">>> Último Saldo Registrado: %s -- Saldo Actual: %s"
        # A charge of 12.50 killed before the machine took anything; 5.00 put in by hand while down.
        put_in = HandMove(500, beside=(1,))
        untold = [call(1, ok=None, recovery="unexplained", booked="1")]
        untold_rows = [row(1, estado="ERROR", error="Saldo antes 1000,00, después 1005,00")]
        # The word, nothing paid, with its gap confirmed: listed as moved by hand, put in.
        word = [call(1, ok=0, recovery="confirmed", booked="1,2")]
        word_rows = [untold_rows[0], row(2, estado="ERROR", id1="MOVIDO_A_MANO", terminal="QZ",
                                         error="Según Ana 0.00; según la máquina 5.00: 5.00 movido a mano")]
        gap = ["MOVIMIENTO_A_MANO_1: VALUEINCENTS=500", "ADDPROC_OK_2_MOVIMIENTO_A_MANO"]
        # A payout of 50.00 killed before the machine paid anything; 5.00 taken out by hand.
        payout = [call(1, "PAGO", queue=0, amount=5000, ok=0, recovery="confirmed", booked="1,2")]
        payout_rows = [row(1, estado="ERROR", id1="PAGO", terminal="QZ"),
                       row(2, estado="ERROR", id1="MOVIDO_A_MANO", terminal="QZ",
                           error="Según Ana 0.00; según la máquina 5.00: -5.00 movido a mano")]
        payout_gap = ["MOVIMIENTO_A_MANO_1: VALUEINCENTS=-500", "ADDPROC_OK_2_MOVIMIENTO_A_MANO"]
        # A closing killed after it handed 12.50 over; 6.00 taken out by hand while down.
        handover = [call(1, "ARQUEOCAJA", queue=0, amount=0, paid_out=1250, booked="1,2")]
        handover_rows = [cash_count(1, period=1),
                         row(2, estado="ERROR", id1="MOVIDO_A_MANO", terminal="QZ",
                             error="Tras la operación, saldo antes 987.50, después 981.50: -6.00 movido a mano")]
        handover_ledger = [line(1, 7, 0, 1250, operation="CashBoxControl")]
        handover_gap = ["RECUPERAR_CIERRE_INICIALES_MOVIMIENTO_AJENO: AFTERCALLVALUE=98750 HELDVALUE=98150",
                        "ADDPROC_OK_2_RECUPERAR_ARQUEOCAJA_MOVIMIENTO_AJENO"]
        taken_out = HandMove(-600, ledger_lines=1, beside=(1,))
        charged_20 = [line(1, 1250, 2000, ok=0, code=1)]
        self.check([
            ("a refill told by the next start's message", [], [], [],
             told(filled, first_start, HandMove(500), message % ("1000.00", "1005.00")), [], []),
            ("the machine's own call told by the start's message", untold, untold_rows, charged_20,
             told(filled, first_start, message % ("1000.00", "1020.00")),
             ["the balance message '>>> Último Saldo Registrado: 1000.00 -- Saldo Actual: 1020.00' tells 2000 as "
              "moved by hand, which no move by hand explains (moved by hand and not told before it: [])"],
             ["journal row 1 (ENVIARQZ) was not told by the machine's holdings (its incident holds the figures): the "
              "machine moved 2000, 0 is booked"]),
            ("a move told again at a later start", [], [], [],
             told(filled, first_start, HandMove(-1150), message % ("1000.00", "988.50"),
                  message % ("1000.00", "988.50")),
             ["the balance message '>>> Último Saldo Registrado: 1000.00 -- Saldo Actual: 988.50' tells -1150 as moved "
              "by hand, of which -1150 was told already by the balance message '>>> Último Saldo Registrado: "
              "1000.00 -- Saldo Actual: 988.50'"], []),
            ("a move told again at a later start with one made since", [], [], [],
             told(filled, first_start, HandMove(-2000), message % ("1000.00", "980.00"), HandMove(-2000),
                  message % ("980.00", "940.00")),
             ["the balance message '>>> Último Saldo Registrado: 980.00 -- Saldo Actual: 940.00' tells -4000 as moved "
              "by hand, of which -2000 was told already by the balance message '>>> Último Saldo Registrado: 1000.00 "
              "-- Saldo Actual: 980.00'"], []),
            ("a move listed by the word's gap alone", word, word_rows, [], told(filled, first_start, put_in, *gap),
             [], []),
            ("a payout's gap", payout, payout_rows, [],
             told(filled, first_start, HandMove(-500, beside=(1,)), *payout_gap), [], []),
            ("a payout's gap told the other way", payout, payout_rows, [],
             told(filled, first_start, HandMove(-500, beside=(1,)), *gap),
             ["hand-move incident 2 of journal row 1 (PAGO) ('MOVIMIENTO_A_MANO_1: VALUEINCENTS=500') tells 500 as "
              "moved by hand, which no move by hand explains (moved by hand among its call's holdings and not told "
              "before it: [-500])", "-500 moved by hand after ledger line 0 was never told"], []),
            ("a payout's gap while a later payout, with as much taken out beside it, waits for its word",
             payout + [call(2, "PAGO", queue=0, amount=500, ok=None, recovery="unexplained", booked="3")],
             payout_rows + [row(3, estado="ERROR", id1="PAGO", terminal="QZ",
                                error="Saldo antes 995,00, después 990,00")], [],
             told(filled, first_start, HandMove(-500, beside=(1,)), HandMove(-500, beside=(2,)), *payout_gap), [],
             ["-500 moved by hand after ledger line 0 is to be told with the word on journal row 2, which waits"]),
            ("a move told by the start's message and listed again by the word's gap", word, word_rows, [],
             told(filled, first_start, put_in, message % ("1000.00", "1005.00"), *gap),
             ["hand-move incident 2 of journal row 1 (ENVIARQZ) ('MOVIMIENTO_A_MANO_1: VALUEINCENTS=500') tells 500 "
              "as moved by hand, of which 500 was told already by the balance message '>>> Último Saldo Registrado: "
              "1000.00 -- Saldo Actual: 1005.00'"], []),
            ("a move among the holdings of a call that waits for its word", untold, untold_rows, [],
             told(filled, first_start, put_in), [],
             ["500 moved by hand after ledger line 0 is to be told with the word on journal row 1, which waits"]),
            ("a move never told", [], [], [], told(filled, first_start, HandMove(-1000)),
             ["-1000 moved by hand after ledger line 0 was never told"], []),
            ("a message that tells a move made only after it", [], [], [],
             told(filled, first_start, message % ("1000.00", "990.00"), HandMove(-1000)),
             ["the balance message '>>> Último Saldo Registrado: 1000.00 -- Saldo Actual: 990.00' tells -1000 as moved "
              "by hand, which no move by hand explains (moved by hand and not told before it: [])",
              "-1000 moved by hand after ledger line 0 was never told"], []),
            ("a move before a balance check the program deferred", [], [], [],
             told(filled, first_start, HandMove(-1000), "COMPROBAR_SALDO_APLAZADO: se comprobará en la próxima "
                                                        "lectura de la máquina"),
             [], ["-1000 moved by hand after ledger line 0 waits for the balance check the program deferred"]),
            ("a take-out after a handover listed by its incident", handover, handover_rows, handover_ledger,
             {**told(filled, first_start, taken_out, *handover_gap), "closings": [closing(1)]}, [], []),
            ("a take-out after a handover listed by its incident and told by the start's message", handover,
             handover_rows, handover_ledger,
             {**told(filled, first_start, taken_out, message % ("987.50", "981.50"), *handover_gap),
              "closings": [closing(1)]},
             ["hand-move incident 2 of journal row 1 (ARQUEOCAJA) ('_MOVIMIENTO_AJENO: AFTERCALLVALUE=98750 "
              "HELDVALUE=98150') tells -600 as moved by hand, of which -600 was told already by the balance message "
              "'>>> Último Saldo Registrado: 987.50 -- Saldo Actual: 981.50'"], []),
        ])


def told(*happened):
    """The day log of what `happened`, a line for each text and, for each HandMove, the move made
    there (the log's length then), as the audit's arguments."""
    log, moves = "", []
    for what in happened:
        if isinstance(what, HandMove):
            moves.append(dataclasses.replace(what, log_position=len(log)))
        else:
            log += "v4.2.0 - 10:00:00 - %s%s\r\n" % (">>> " if what.startswith("Último") else "", what)
    return {"day_log": log, "out_of_band": moves}


if __name__ == "__main__":
    unittest.main()
