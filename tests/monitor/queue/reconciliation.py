#!/usr/bin/env python3
"""Reconciles Tessivane's database with the simulated machine's ledger, as an auditor would. The
money comes from the ledger (what the machine moved) and, when the caller knows them, from the
orders the tills sent (ID1 and amount), the moves made by hand while no program ran (the
machine's first filling among them), the cash-box window's balance and the program's day log;
what the program stored and told is what it claims, checked against them:

- every ledger line that moved money is one journaled call's, of the call's machine operation
  and amount, and a call the machine answered has exactly its line;
- each call's rows book what its line moved, so no money leaves the machine without a booked
  payout or change; a call whose outcome the machine could not tell books nothing until a
  user's word, which must be what the line moved: the money such a call moved meanwhile is
  listed as known, provided its incident holds the figures;
- per ID1, from the ledger and the tills' amounts alone: a charge asks what its sale still owes
  (a grouped charge, the sum of its sales': a cut list shows here), no money goes back beyond
  what was taken for a sale nor a refund beyond its amount, a sale booked as paid was paid its
  amount, never more nor less (one still queued may hold more, a jam having kept a note or a
  group that was paid more having left its excess, the change, with its last sale, until its
  next send pays it back), and one paid in full is not booked as cancelled;
- what an operation of the cashier's kept beyond what it was for (a manual charge beyond its
  amount, change given beyond what it gave back) is owed to its customer, told by an incident
  that names the order of the program's own carrying it (Terminal "QZ"); the change such an
  operation (or a group none of whose orders is left to pay it) owes is paid out by that order,
  never beyond what the operation's ledger line took over its amount (but a group's carrier that
  pays back what its cancelled sales had taken too, which the sales' check follows), in full
  before that order leaves the queue, and while queued the order holds what is left of it;
- what an order had taken of its customer when it was cancelled (what its sends' lines took, and,
  for the incidents register's resend of a row, what the lines of the rows it sends back took,
  followed by its link or, for an earlier version's, by its name) is carried by the order its
  cancel names, and a sale cancelled keeps nothing of its customer's once that is paid out;
- the ledger's net equals the net of every row, whatever its state (cancelled and failed calls
  keep money too), but the differences booked by hand;
- the open cash period's balance, as the cash-box window computes it, is what the machine moved
  since the last closing, less what awaits a word, plus what was booked by hand;
- each closing records what the machine moved in its period, between the previous closing's
  handover of the cash box and its own, classified as the cash box classifies the rows each
  call books (charges net of the change given back, refunds, money put in, money taken out; a
  carrier's payout as change given back on what it was owed for),
  whatever awaits a word or was discarded from the incidents; its drawers hold what its own
  handover paid out; money a later closing booked for an earlier period is listed as known
  (and counts for that period once the register shows it apart); what it says the machine held
  before its handover and after it is what the ledger and the moves by hand before the handover
  make (money moved by hand after it is no part of the closed period);
- the machine's holdings changed by the ledger's net and the moves made by hand;
- every move by hand is told once, by a connection's balance message or by an incident that lists
  it (a word's gap, a handover's), after it was made, and nothing else is told as moved by hand:
  no call's own money, booked or waiting for a word; a move among the holdings of a call that
  still waits for its word, beside a call the machine was not read before, or before a balance
  check the program deferred is listed as known.

Usage: reconciliation.py DATABASE LEDGER [ID1=AMOUNT ...], the amounts the tills sent when
known; prints each problem found and exits 1 when there is one."""

import bisect
import dataclasses
import itertools
import re
import sqlite3
import sys
from dataclasses import dataclass, field
from pathlib import Path

# The machine operation that each journaled call of the monitor makes.
MACHINE_OPERATIONS = {
    "ENVIARQZ": {"Charge"},
    "AGR_MAN": {"Charge"},
    "COBRO_MANUAL": {"Charge", "AddChange"},
    "DAR_CAMBIO": {"Change"},
    "METER_CAMBIO": {"AddChange"},
    "PAGO_CAMBIO": {"Pay"},
    "PAGO": {"Pay"},
    "ARQUEOCAJA": {"CashBoxControl"},
    "VACIADOCAJONES": {"CashBoxControl"},
    "VACIADO": {"EmptyCashBox"},
}
# The machine operations whose ledger line names the amount the call asked for.
ASKING_OPERATIONS = {"Charge", "Pay"}
GROUPED_CHARGE = "AGR_MAN"
QUEUE_CHARGE = "ENVIARQZ"
MANUAL_CHARGE = "COBRO_MANUAL"
# The order of the program's own that pays back what a cancelled order had taken of its customer.
CANCELLED_CHARGE = "COBRO_ANULADO"
ADDED_CHANGE = "METER_CAMBIO"
ADDED_CHANGE_PAID_BACK = "PAGO_CAMBIO"
# The operations whose rows count what the machine paid out as money taken out of it.
TAKING_OUT = ("PAGO", "ARQUEOCAJA", "VACIADOCAJONES", "VACIADO")
HANDOVER = "CashBoxControl"
# Change given for a note: all it takes in is to go back out.
CHANGE_GIVEN = "DAR_CAMBIO"
# How a call whose outcome the machine could not tell was settled: nothing booked until a word.
UNTOLD = ("unexplained", "unknown")
CONFIRMED = "confirmed"
FROM_HOLDINGS = "holdings"
# A cash-box control's "apunte de cuadre": a difference booked by hand, which no call moved.
BOOKED_BY_HAND = "CASHBOXCONTROL"
MACHINE_TERMINAL = "QZ"
# The names of the program's own rows under its terminal: an operation's, its code before any "/",
# or a grouped charge's orders joined by " + ". A till's sale is none of them, whatever its terminal
# (an earlier version let a till be named "QZ").
OWN_OPERATION_CODES = ("DAR_CAMBIO", "METER_CAMBIO", "PAGO_CAMBIO", "PAGO", "COBRO_MANUAL", "ARQUEOCAJA", "VACIADO",
                       "VACIADOCAJONES", "CASHBOXCONTROL", "MOVIDO_A_MANO", CANCELLED_CHARGE)
GROUPED_NAMES_JOINT = " + "
CLOSED_BY_GROUP = "Anulada por cobro agrupado"
# The incident that lists money moved by hand, booked by nobody.
HAND_MOVE = "MOVIDO_A_MANO"
# What the day log says of money moved by hand: the connection's balance message, and the figures
# of each hand-move incident, logged just before the incident's row is added; a word's gap as money
# put into the machine (taken out when negative), whatever way its call moves money.
BALANCE_TOLD = re.compile(r">>> Último Saldo Registrado: (.+?) -- Saldo Actual: (.+?)\r?$", re.MULTILINE)
WORD_GAP_TOLD = re.compile(r"MOVIMIENTO_A_MANO_(\d+): VALUEINCENTS=(-?\d+)")
HANDOVER_GAP_TOLD = re.compile(r"_MOVIMIENTO_AJENO: AFTERCALLVALUE=(-?\d+) HELDVALUE=(-?\d+)")
CHECK_DEFERRED = "COMPROBAR_SALDO_APLAZADO"
# Where a subset of the moves not told yet is looked for among the latest of them.
MOST_MOVES_WEIGHED = 16


@dataclass(frozen=True)
class Line:
    """One line of the machine's ledger."""
    number: int
    operation: str
    amount: int
    paid_in: int
    paid_out: int
    ok: bool
    code: int
    text: str

    @property
    def net(self):
        return self.paid_in - self.paid_out

    @property
    def moved(self):
        return self.paid_in != 0 or self.paid_out != 0


@dataclass(frozen=True)
class Call:
    """One journal row: a machine call as the program claims it went."""
    id: int
    operation: str
    queue_id: int
    amount: int
    reference: str
    state: str
    ok: object
    paid_in: int
    paid_out: int
    booked: tuple
    recovery: object
    read_before: bool = True  # the machine was read before the call

    def name(self):
        return "journal row %d (%s)" % (self.id, self.operation)

    def orders(self):
        """The queue ids the call charges: its own, or a grouped charge's list."""
        if self.operation == GROUPED_CHARGE:
            return [int(part) for part in self.reference.split(",") if part]
        return [self.queue_id] if self.operation == QUEUE_CHARGE and self.queue_id else []


@dataclass(frozen=True)
class Row:
    """One Procesados row."""
    key: int
    id1: str
    terminal: str
    net: int
    estado: str
    error: str
    idcola: int
    period: int
    carries: int = 0  # the queued order that pays out the change this row tells of, 0 for none
    id2: str = ""
    resends: int = 0  # the row its order is the incidents register's resend of, 0 for none or unknown
    unlinked: bool = False  # written by an earlier version, which kept no link: a resend of its is known by its name


@dataclass
class Totals:
    """A cash period's sums as the cash box keeps them."""
    cobros: int = 0    # charges, net of the change given back
    abonos: int = 0    # refunds
    ingresos: int = 0  # money put into the machine
    pagos: int = 0     # money taken out of it

    def negated(self):
        return Totals(-self.cobros, -self.abonos, -self.ingresos, -self.pagos)

    def add(self, other):
        self.cobros += other.cobros
        self.abonos += other.abonos
        self.ingresos += other.ingresos
        self.pagos += other.pagos

    def __str__(self):
        return "cobros %d, abonos %d, ingresos %d, pagos %d" % (self.cobros, self.abonos, self.ingresos, self.pagos)


@dataclass(frozen=True)
class Closing:
    """One Cierres row: the totals it records, what its drawers took, what it says the machine
    held before its handover (saldoQZ) and after it (importeCierre), and the journal row of the
    call it closed after (ultimaLlamada), where the file keeps them."""
    id: int
    totals: Totals
    coins: int
    notes: int
    before: object = None
    after: object = None
    last_call: object = None


@dataclass(frozen=True)
class QueuedOrder:
    """An order the queue held: its ID1 and how it ended (still "queued", "charged", "grouped"
    or "cancelled"); one of the monitor's own (Terminal "QZ": the change a manual charge owes its
    customer) serves no sale of a till."""
    queue_id: int
    id1: str
    state: str = "queued"
    own: bool = False
    owes: int = 0  # while queued, what it holds beyond its amount: change it owes its customer
    id2: str = ""
    sold_as: str = ""  # a resend linked to the row it sends back: the ID1 of the sale it serves
    resends: int = 0  # the row it is the incidents register's resend of, 0 for none or unknown
    unlinked: bool = False  # queued by an earlier version, which kept no link

    @property
    def name(self):
        """As an order sent back from the incidents register is named: "ID1/ID2"."""
        return self.id1 + ("/" + self.id2 if self.id2 else "")


@dataclass
class Sale:
    """An ID1 as the tills sent it, and the net the ledger shows the machine took for it."""
    id1: str
    amount: int
    taken: int = 0

    @property
    def owes(self):
        return self.amount - self.taken


@dataclass(frozen=True)
class HandMove:
    """Money a person moved into the machine (out of it when negative) by hand while no program ran
    it, and when: after the ledger's line `ledger_lines` (its number; 0 for none) and once the day
    log held `log_position` characters; `beside`, the journal rows of the calls a death had left
    unsettled and unread after them, whose holdings the move falls among."""
    net: int
    ledger_lines: int = 0
    log_position: int = 0
    beside: tuple = ()


@dataclass(frozen=True)
class Telling:
    """The program telling money as moved by hand: where in the day log, how much in the machine's
    direction, and the call whose incident lists it (0 for the connection's balance message)."""
    position: int
    value: int
    what: str
    call: int = 0


@dataclass
class Audit:
    problems: list = field(default_factory=list)
    known: list = field(default_factory=list)  # money moved that awaits a user's word, told


def read_ledger(path):
    lines = []
    path = Path(path)
    for text in path.read_text().splitlines() if path.exists() else []:
        fields = text.split()
        values = dict(part.split("=") for part in fields[2:])
        lines.append(Line(int(fields[0]), fields[1], int(values["amount"]), int(values["paidIn"]),
                          int(values["paidOut"]), values["ok"] == "1", int(values["code"]), text))
    return lines


def keys(text):
    return tuple(int(key) for key in (text or "").split(",") if key)


def has_column(database, table, column):
    return any(row[1].lower() == column.lower() for row in database.execute("PRAGMA table_info(%s)" % table))


def read_database(path):
    with sqlite3.connect(path) as database:
        read_before = ("holdingsBefore IS NOT NULL" if has_column(database, "MachineJournal", "holdingsBefore")
                       else "1")
        calls = [Call(id, operation, queue_id or 0, amount or 0, reference or "", state, ok, paid_in or 0,
                      paid_out or 0, keys(booked), recovery, bool(read))
                 for id, operation, queue_id, amount, reference, state, ok, paid_in, paid_out, booked, recovery, read
                 in database.execute("SELECT id, operation, queueId, amount, reference, state, ok, paidIn, paidOut, "
                                     "booked, recovery, %s FROM MachineJournal ORDER BY id" % read_before)]
        # The period whose count holds a row's money: its own column, or, in a file of an earlier
        # version, the registers' list it shared with a discard's mark.
        period = "periodo" if has_column(database, "Procesados", "periodo") else "idCierre"
        carries = "cambioDebido" if has_column(database, "Procesados", "cambioDebido") else "0"
        row_id2 = "id2" if has_column(database, "Procesados", "id2") else "''"
        # The link of the register's resend; an earlier version's resend has none, and is followed by
        # its name.
        row_resends = "reenvioDe" if has_column(database, "Procesados", "reenvioDe") else "NULL"
        rows = {key: Row(key, id1 or "", terminal or "", (cobrado or 0) - (devuelto or 0), estado or "", error or "",
                         idcola or 0, period or 0, carried or 0, id2 or "", resends or 0, resends is None)
                for key, id1, terminal, cobrado, devuelto, estado, error, idcola, period, carried, id2, resends in
                database.execute("SELECT idQZ, id1, terminal, cobrado, devuelto, estado, error, idcola, %s, %s, %s, %s "
                                 "FROM Procesados ORDER BY idQZ" % (period, carries, row_id2, row_resends))}
        credit = "coalesce(creditoError, 0)" if has_column(database, "Cola", "creditoError") else "0"
        queue_id2 = "id2" if has_column(database, "Cola", "id2") else "''"
        queue_resends = "reenvioDe" if has_column(database, "Cola", "reenvioDe") else "NULL"
        queued = database.execute("SELECT idQZ, id1, terminal, %s - coalesce(importe, 0), %s, %s FROM Cola "
                                  "ORDER BY idQZ" % (credit, queue_id2, queue_resends)).fetchall()
        held = ("saldoQZ, importeCierre" if has_column(database, "Cierres", "importeCierre") else "NULL, NULL")
        last_call = "ultimaLlamada" if has_column(database, "Cierres", "ultimaLlamada") else "NULL"
        closings = [Closing(id, Totals(cobros or 0, abonos or 0, ingresos or 0, pagos or 0), coins or 0, notes or 0,
                            before, after, call)
                    for id, cobros, abonos, ingresos, pagos, coins, notes, before, after, call in database.execute(
                        "SELECT idCierre, cobros, abonos, ingresos, pagos, cajonMonedas, cajonBilletes, %s, %s FROM "
                        "Cierres ORDER BY idCierre" % (held, last_call))]
        # What each queued order was sent for, while queued or once moved to Procesados.
        sale_amounts = dict(database.execute("SELECT idQZ, importe FROM Cola WHERE importe IS NOT NULL"))
        for queue_id, amount in database.execute("SELECT idcola, importeVenta FROM Procesados WHERE idcola > 0 AND "
                                                 "importeVenta IS NOT NULL ORDER BY idQZ"):
            sale_amounts.setdefault(queue_id, amount)
    return calls, rows, queued, closings, sale_amounts


# Pairing the journal with the ledger.

def fits(call, line):
    """The line is of the call's machine operation and, where the line names it, its amount."""
    return (line.operation in MACHINE_OPERATIONS.get(call.operation, ()) and
            (line.operation not in ASKING_OPERATIONS or line.amount == call.amount))


def machine_answered(call):
    return call.recovery is None and call.ok is not None


def claims_a_net(call):
    """The call's journal claims what it moved net: from the holdings, or from a user's word."""
    return call.recovery in (FROM_HOLDINGS, CONFIRMED)


def match_cost(call, line):
    """0 when the line can be the call's: a call the machine answered moved exactly what it
    said, one settled from the holdings or a word moved that net; nothing else is known of the
    rest."""
    if not fits(call, line):
        return 1
    if machine_answered(call):
        return 0 if (line.paid_in, line.paid_out) == (call.paid_in, call.paid_out) else 1
    if claims_a_net(call):
        return 0 if line.net == call.paid_in - call.paid_out else 1
    return 0


def alone_cost(call):
    """0 when the call can have moved nothing: the machine said so, its holdings or a word say
    nothing moved net (a cancel gives back what it took, or nothing reached the machine), or
    nothing tells."""
    if machine_answered(call):
        return 1 if call.paid_in or call.paid_out else 0
    if claims_a_net(call):
        return 1 if call.paid_in != call.paid_out else 0
    return 0


def pair_calls(calls, lines):
    """Pairs the journal rows with the ledger's lines that moved money, in order, the pairing that
    leaves fewest problems: a call may have a line or none where the journal cannot tell.
    Returns {call id: line} and the problems."""
    lines = [line for line in lines if line.moved]
    count, total = len(calls), len(lines)
    # fewest[i][j]: the fewest problems pairing calls[i:] with lines[j:]
    fewest = [[0] * (total + 1) for _ in range(count + 1)]
    fewest[count] = [total - j for j in range(total + 1)]
    for i in range(count - 1, -1, -1):
        alone, here, after = alone_cost(calls[i]), fewest[i], fewest[i + 1]
        here[total] = alone + after[total]
        for j in range(total - 1, -1, -1):
            here[j] = min(match_cost(calls[i], lines[j]) + after[j + 1], alone + after[j], 1 + here[j + 1])
    pairs, problems, i, j = {}, [], 0, 0
    while i < count or j < total:
        # on a tie a call takes its line, else goes without one, before a line goes without a call
        cost = match_cost(calls[i], lines[j]) if i < count and j < total else None
        if cost == 0 and fewest[i + 1][j + 1] == fewest[i][j]:
            pairs[calls[i].id] = lines[j]
            i, j = i + 1, j + 1
        elif i < count and alone_cost(calls[i]) + fewest[i + 1][j] == fewest[i][j]:
            if alone_cost(calls[i]) and calls[i].recovery != CONFIRMED:  # a word is told of with its booking
                problems.append("%s moved money the ledger does not hold" % calls[i].name())
            i += 1
        elif j < total and 1 + fewest[i][j + 1] == fewest[i][j]:
            problems.append("ledger line %r has no journal row" % lines[j].text)
            j += 1
        else:
            problems.append("ledger line %r is not %s in=%d out=%d" % (lines[j].text, calls[i].name(),
                                                                       calls[i].paid_in, calls[i].paid_out))
            i, j = i + 1, j + 1
    return pairs, problems


# Each call's booking.

def holds_figures(call, rows):
    """The call's incident says why nothing is booked: an ERROR row with its figures."""
    return any(rows[key].estado == "ERROR" and rows[key].error for key in call.booked if key in rows)


def check_bookings(calls, pairs, rows, audit):
    """Each call's rows book what its line moved; returns the money awaiting a word by call id."""
    awaiting, booking = {}, {}
    for call in calls:
        if call.state != "resolved":
            audit.problems.append("%s is not settled: %s" % (call.name(), call.state))
        for key in call.booked:
            if key in booking:
                audit.problems.append("Procesados row %d books journal rows %d and %d" % (key, booking[key], call.id))
            booking[key] = call.id
        missing = [key for key in call.booked if key not in rows]
        if missing:
            audit.problems.append("%s books rows that do not exist: %s" % (call.name(), missing))
            continue
        line = pairs.get(call.id)
        moved = line.net if line else 0
        booked = sum(rows[key].net for key in call.booked)
        if moved == booked:
            continue
        if call.recovery in UNTOLD and holds_figures(call, rows):
            awaiting[call.id] = moved - booked
            audit.known.append("%s was not told by the machine's holdings (its incident holds the figures): the "
                               "machine moved %d, %d is booked" % (call.name(), moved, booked))
        elif call.recovery == CONFIRMED:
            audit.problems.append("the word on %s books %d, the machine moved %d" % (call.name(), booked, moved))
        elif line and line.net < 0:
            audit.problems.append("the machine paid out %d in ledger line %r and no payout or change books it "
                                  "(rows %s book %d)" % (-line.net, line.text, list(call.booked), booked))
        elif line:
            audit.problems.append("ledger line %r moved %d but rows %s book %d" % (line.text, moved,
                                                                                    list(call.booked), booked))
        else:
            audit.problems.append("%s books %d that no ledger line moved" % (call.name(), booked))
    for key, row in rows.items():
        if row.net and key not in booking and not booked_by_hand(row):
            audit.problems.append("Procesados row %d books %d that no machine call moved" % (key, row.net))
    return awaiting


def booked_by_hand(row):
    return row.terminal == MACHINE_TERMINAL and row.id1 == BOOKED_BY_HAND


# The orders, from the ledger and the tills alone.

def programs_own(terminal, id1):
    """The row or order is the program's own, not a till's."""
    return terminal == MACHINE_TERMINAL and (GROUPED_NAMES_JOINT in id1 or
                                             id1.partition("/")[0].upper() in OWN_OPERATION_CODES)


def sold_as(resends, rows):
    """The ID1 of the sale a resend linked to the row `resends` serves: that of the row its links
    lead back to (each points to a row written before it); "" for no link."""
    key = resends or 0
    while key in rows and 0 < rows[key].resends < key:
        key = rows[key].resends
    return rows[key].id1 if key in rows else ""


def queued_orders(queued, rows, calls):
    """The orders the queue held by queue id: still queued (whatever incidents their sends wrote), or
    closed by their last Procesados row. An earlier version's resend serves the sale of the row
    it sends back, found by its name."""
    orders = {queue_id: QueuedOrder(queue_id, id1 or "", own=programs_own(terminal, id1 or ""), owes=owes,
                                    id2=id2 or "", sold_as=sold_as(resends, rows), resends=resends or 0,
                                    unlinked=resends is None)
              for queue_id, id1, terminal, owes, id2, resends in queued}
    still_queued = set(orders)
    for row in rows.values():
        if row.idcola > 0 and row.idcola not in still_queued:
            state = ("charged" if row.estado == "OK" else
                     "grouped" if row.error.startswith(CLOSED_BY_GROUP) else "cancelled")
            orders[row.idcola] = QueuedOrder(row.idcola, row.id1, state, programs_own(row.terminal, row.id1),
                                             id2=row.id2, sold_as=sold_as(row.resends, rows), resends=row.resends,
                                             unlinked=row.unlinked)
    booking = booking_calls(calls)
    for queue_id, order in orders.items():
        if order.unlinked:
            sent_back = [row for row, _, _ in rows_sent_back(order, calls, booking, rows, orders)]
            if sent_back:
                orders[queue_id] = dataclasses.replace(order, sold_as=sent_back[-1].id1)
    return orders


def booking_calls(calls):
    """The call that booked each Procesados row, by its key."""
    return {key: call for call in calls for key in call.booked}


def sends_of(queue_id, calls):
    """The queue's charges of the order `queue_id`."""
    return [call for call in calls if call.operation == QUEUE_CHARGE and call.queue_id == queue_id]


def row_sent_back(order, before, rows):
    """The row the order is the incidents register's resend of: the one its link names, or, for one
    an earlier version queued (under the row's "ID1/ID2", ID2 empty), the latest that version sent
    back under that name, a till's as the order is or the program's own, written before `before`
    (the order's first row); None for an order no resend."""
    if order.resends:
        return rows.get(order.resends)
    if not order.unlinked or order.id2:
        return None
    named = [row for key, row in rows.items()
             if key < before and row.unlinked and row.estado == "REENVIADO" and
             (row.id1 + ("/" + row.id2 if row.id2 else "")).casefold() == order.id1.casefold() and
             programs_own(row.terminal, row.id1) == order.own]
    return named[-1] if named else None


def rows_sent_back(order, calls, booking, rows, orders):
    """The rows the incidents register sent back for the order's sale before it, latest first: for
    its resend of a row, that row, then, when that row's order was itself a resend, the row it sent
    back, and so on; each with the queue order its row served (0 for a cashier's operation's row)
    and the call that booked it. A cashier's operation's row that continues another (the program
    went on with its call once a lost link came back) is followed by the rows it continues."""
    seen = set()
    while order is not None and order.queue_id not in seen:
        seen.add(order.queue_id)
        first = min([key for call in sends_of(order.queue_id, calls) for key in call.booked] +
                    [key for key, row in rows.items() if row.idcola == order.queue_id], default=float("inf"))
        row = row_sent_back(order, first, rows)
        if row is None:
            return
        call = booking.get(row.key)
        served = row.idcola or (call.queue_id if call is not None and call.operation == QUEUE_CHARGE else 0)
        yield row, served, call
        while not served and 0 < row.resends < row.key and row.resends in rows:
            row = rows[row.resends]
            yield row, 0, booking.get(row.key)
        order = orders.get(served) if served else None


def moved_before(order, calls, pairs, rows, orders):
    """What the ledger moved for an order's sale before the order: for the incidents register's
    resend of a row, what the sends of that row's order moved (or, for a cashier's operation's row,
    its call), followed link by link; 0 for an order no resend."""
    moved = 0
    for _, served, call in rows_sent_back(order, calls, booking_calls(calls), rows, orders):
        if served:
            moved += sum(pairs[send.id].net for send in sends_of(served, calls) if send.id in pairs)
        elif call is not None and call.id in pairs:
            moved += pairs[call.id].net
    return moved


def cancels(rows, orders):
    """The row by which each cancelled order left the queue (its last), by queue id; but an order
    that carried change itself, which its own sends' incidents tell of (check_carriers follows
    it)."""
    last = {}
    for row in rows.values():
        if row.idcola > 0:
            last[row.idcola] = row
    return {queue_id: last[queue_id] for queue_id, order in orders.items()
            if order.state == "cancelled" and queue_id in last and last[queue_id].carries != queue_id}


def sign(amount):
    return -1 if amount < 0 else 1


def share(owed, left):
    """What a sale that owes `owed` takes of `left`, first to last, each up to what it owes."""
    return min(max(owed, 0), left) if left > 0 else max(min(owed, 0), left)


def sale_of(order, sales):
    """The sale a queued order serves: its ID1's, or, for an incident sent back to the queue
    ("ID1/ID2"), the ID1's it came from: the one its link leads to, or, for an earlier version's,
    which has none, the one its name holds; nothing for an order no till sent."""
    if order.sold_as:
        return sales.get(order.sold_as.casefold())
    key = order.id1.casefold()
    return sales.get(key) or sales.get(key.rpartition("/")[0])


def charge_sales(call, line, orders, sales, audit):
    """Takes the line's net for the sales of the call's orders, after checking that the machine
    was asked what they owed: a grouped charge that took what its orders owed pays each what it
    owes (one that owes less than nothing, a jam having kept more, gives its excess to the
    others), and one that took more (a customer who paid more and got no change back) leaves the
    excess, the change, with the last sale (the last order when none is a sale), whose next send
    pays it back; one that took less is credited first to last, each up to what it owes, and the
    last takes what is left. The sale that holds the change, if any."""
    unknown = [queue_id for queue_id in call.orders() if queue_id not in orders]
    if unknown:
        audit.problems.append("%s charges queue orders no queue or register row holds: %s" % (call.name(), unknown))
        return None
    charged = [sale_of(orders[queue_id], sales) for queue_id in call.orders()]
    owed = sum(sale.owes for sale in charged)
    if line.operation == "Charge" and line.amount != owed:
        audit.problems.append("ledger line %r asked %d for %s, which owed %d (%s)" % (
            line.text, line.amount, call.name(), owed, ", ".join(sale.id1 for sale in charged)))
    left = line.net
    whole = left == owed or left > max(owed, 0)
    sold = [index for index, sale in enumerate(charged) if sale.amount > 0]
    holder = sold[-1] if whole and sold else len(charged) - 1
    for index, sale in enumerate(charged):
        taken = sale.owes if whole else share(sale.owes, left)
        if index == holder:
            taken = taken + line.net - owed if whole else left
        sale.taken += taken
        left -= taken
        # A refund may hold money taken in (an earlier version left a group's excess with it):
        # only a payout beyond its amount went back too far.
        if sale.amount >= 0 and sale.taken < 0:
            audit.problems.append("ledger line %r paid %s back %d more than the machine took for it" % (
                line.text, sale.id1, -sale.taken))
        elif sale.taken < sale.amount < 0:
            audit.problems.append("ledger line %r paid %s out %d beyond its refund of %d" % (
                line.text, sale.id1, sale.amount - sale.taken, -sale.amount))
    return charged[holder] if whole and line.net > owed else None


def group_carriers(calls, rows, orders):
    """The orders of the program's own that carry a grouped charge's change, none of its sales
    being queued to pay it out: {carrier's queue id: the grouped charge's journal row}, as the
    incident the grouped charge booked names it."""
    carried = {}
    for call in calls:
        if call.operation != GROUPED_CHARGE:
            continue
        for key in call.booked:
            carrier = orders.get(rows[key].carries) if key in rows else None
            if carrier is not None and carrier.own:
                carried[carrier.queue_id] = call.id
    return carried


def check_sales(calls, pairs, rows, orders, cancelled, amounts, audit):
    """Per ID1, from the ledger and the amounts the tills sent: each charge asks what its sales
    owe, and what the machine took against how the sale was booked at last; what an order of the
    program's own pays out of a grouped charge's change goes back to the sale that holds it, and
    what the order of the program's own that a cancel names pays out goes back to the cancelled
    order's sale, which keeps nothing of its customer's once that is paid."""
    sales = {key: Sale(id1, amount) for key, (id1, amount) in amounts.items()}
    paying_back = {cancel.carries: queue_id for queue_id, cancel in cancelled.items() if cancel.carries}
    strangers = sorted({order.id1 for order in orders.values() if not order.own and not sale_of(order, sales)})
    if strangers:
        audit.problems.append("the queue held orders no till sent: %s" % ", ".join(strangers))
        return
    carried = group_carriers(calls, rows, orders)
    holders = {}  # a grouped charge's journal row id: the sale holding the change it was paid beyond its sum
    for call in calls:
        if call.id not in pairs:
            continue
        if call.orders() and not all(orders.get(id, QueuedOrder(id, "")).own for id in call.orders()):
            holders[call.id] = charge_sales(call, pairs[call.id], orders, sales, audit)
        elif call.queue_id in carried and holders.get(carried[call.queue_id]):
            holders[carried[call.queue_id]].taken += pairs[call.id].net  # the group's change paid back
        elif call.operation == QUEUE_CHARGE and call.queue_id in paying_back:
            paid_back = sale_of(orders[paying_back[call.queue_id]], sales)
            if paid_back:
                paid_back.taken += pairs[call.id].net
    last = {}  # the sale's last order says how it was booked at last
    for _, order in sorted(orders.items()):
        if not order.own:
            last[sale_of(order, sales).id1] = order
    for sale in sales.values():
        order = last.get(sale.id1)
        if order is None:
            continue
        # A sale still queued may hold more than its amount (a jam kept a note): its next send pays
        # the rest back. Booked as paid, it holds its amount, no more and no less.
        paid = order.state in ("charged", "grouped")
        if paid and sign(sale.amount) * sale.taken > abs(sale.amount):
            audit.problems.append("the machine took %d for %s, whose amount is %d" % (sale.taken, sale.id1,
                                                                                     sale.amount))
        if paid and sign(sale.amount) * sale.taken < abs(sale.amount):
            audit.problems.append("%s is booked as paid, but the machine took %d of its %d" % (sale.id1, sale.taken,
                                                                                              sale.amount))
        if order.state == "cancelled" and sale.amount and sale.taken == sale.amount:
            audit.problems.append("%s was paid in full (%d) but is booked as cancelled" % (sale.id1, sale.amount))
        elif order.state == "cancelled" and sale.amount > 0:
            carrier = orders.get(cancelled[order.queue_id].carries) if order.queue_id in cancelled else None
            holds = carrier.owes if carrier and carrier.state == "queued" else 0
            if sale.taken != holds:
                audit.problems.append("%s is cancelled, but the machine keeps %d its customer paid for it" % (
                    sale.id1, sale.taken - holds))


# The change an operation of the cashier's owes, carried by an order of the program's own.

def kept_beyond(call, line):
    """What a call of the cashier's own kept beyond what it was for, which is owed to its customer:
    a manual charge of an amount, what it took beyond it; change given, all it took and did not
    give back; nothing for any other call (a charge with no amount, change added, a payout)."""
    if call.operation == MANUAL_CHARGE and line.operation == "Charge" and line.amount > 0:
        return max(line.net - line.amount, 0)
    if call.operation == CHANGE_GIVEN:
        return max(line.net, 0)
    return 0


def check_carriers(calls, pairs, rows, orders, cancelled, audit):
    """What an operation of the cashier's kept beyond what it was for is owed to its customer: an
    incident its call booked names the order of the program's own that carries it (unless the
    call awaits a word). That change is paid out by the order that carries it, named by the
    incident the operation's call booked (its own sends' incidents name it too), and by any order
    sent back from the incidents register under its name once an incident of the carrier was sent
    back: all told, never more than owed; all of it once none of them is queued; while some are,
    they hold what is left (unless a send of theirs awaits a word). A group's change carried with
    what the group's cancelled sales had taken (their cancels name its carrier too) is the sales'
    check's to follow."""
    paying_back = {cancel.carries for cancel in cancelled.values()}
    for call in calls:
        line = pairs.get(call.id)
        carriers = sorted({rows[key].carries for key in call.booked if key in rows} - {0, call.queue_id})
        kept = kept_beyond(call, line) if line is not None else 0
        if kept and not carriers and call.recovery not in UNTOLD:
            audit.problems.append("ledger line %r kept %d beyond what %s was for, and no order carries it to the "
                                  "customer" % (line.text, kept, call.name()))
        for carrier_id in carriers:
            carrier = orders.get(carrier_id)
            if call.operation == GROUPED_CHARGE and carrier_id in paying_back:
                continue
            if line is not None and carrier is not None and carrier.own:
                check_carrier(carrier, line.net - line.amount, call.name(), calls, pairs, rows, orders, audit)


def check_cancelled_orders(calls, pairs, rows, orders, cancelled, audit):
    """What an order's sends took of its customer (their lines' net) before it was cancelled is
    owed back to them, carried by the order of the program's own its cancel names, as change a
    cashier's operation owes is, with, for the incidents register's resend of a row, what was
    taken before it for the sale or the operation it serves (moved_before); a refund's payout is
    not (its customer owes it). An order a grouped charge served took its share of the group's
    line, which the sales' check follows."""
    grouped = {queue_id for call in calls if call.operation == GROUPED_CHARGE for queue_id in call.orders()}
    for queue_id, cancel in sorted(cancelled.items()):
        if queue_id in grouped:
            continue
        sends = sends_of(queue_id, calls)
        kept = (sum(pairs[call.id].net for call in sends if call.id in pairs) +
                moved_before(orders[queue_id], calls, pairs, rows, orders))
        carrier = orders.get(cancel.carries)
        # An earlier version cancelled such an order keeping what it took and sent a row of it back,
        # whose resend charged what was left: the sales' check follows that money to the sale.
        sent_back = cancel.estado == "REENVIADO" or any(
            rows[key].estado == "REENVIADO" for call in sends for key in call.booked if key in rows)
        if kept <= 0 and cancel.carries:
            audit.problems.append("order %d was cancelled keeping nothing of its customer's, but its cancel names "
                                  "order %d to pay it back" % (queue_id, cancel.carries))
        elif kept > 0 and not cancel.carries and sent_back:
            continue
        elif kept > 0 and (carrier is None or not carrier.own):
            audit.problems.append("order %d was cancelled keeping %d its customer paid, which no order pays back" % (
                queue_id, kept))
        elif kept > 0:
            check_carrier(carrier, kept, "order %d's cancel" % queue_id, calls, pairs, rows, orders, audit)


def check_carrier(carrier, owed, owing, calls, pairs, rows, orders, audit):
    resent = any(row.estado == "REENVIADO" and carrier.queue_id in (row.idcola, row.carries) for row in rows.values())
    pool = [carrier] + [order for order in orders.values() if resent and order.own and order.name == carrier.name and
                        order.queue_id != carrier.queue_id]
    ids = {order.queue_id for order in pool}
    sends = [send for send in calls if send.operation == QUEUE_CHARGE and send.queue_id in ids]
    paid = -sum(pairs[send.id].net for send in sends if send.id in pairs)
    queued = [order for order in pool if order.state == "queued"]
    what = "the change %s owes (%d), carried by order%s %s" % (
        owing, owed, "s" if len(pool) > 1 else "", ", ".join(str(order.queue_id) for order in pool))
    if paid > owed:
        audit.problems.append("the machine paid out %d for %s" % (paid, what))
    elif not queued and paid != owed:
        audit.problems.append("the machine paid out %d of %s, none of them queued" % (paid, what))
    elif (queued and sum(order.owes for order in queued) != owed - paid and
          not any(send.recovery in UNTOLD for send in sends)):
        audit.problems.append("the queue holds %d to pay out of %s, of which the machine paid out %d" % (
            sum(order.owes for order in queued), what, paid))


# The totals and the cash period.

def check_totals(lines, rows, awaiting, audit):
    moved = sum(line.net for line in lines)
    awaited = sum(awaiting.values())
    by_hand = sum(row.net for row in rows.values() if booked_by_hand(row))
    booked = sum(row.net for row in rows.values())
    if moved - awaited != booked - by_hand:
        audit.problems.append("the ledger moved %d in all (%d of it awaiting a word), Procesados books %d (%d of it "
                              "by hand)" % (moved, awaited, booked, by_hand))


def calls_by_line(calls, pairs):
    """The journal row paired with each ledger line, by the line's number."""
    return {pairs[call.id].number: call for call in calls if call.id in pairs}


def empty_handover_calls(calls, lines, pairs):
    """The journal rows of the handovers that moved nothing, which the pairing leaves out, by
    their line's number: each is the first call of the machine's operation not paired yet
    between the calls of the lines that moved around it."""
    call_of = calls_by_line(calls, pairs)
    paired_ids = [call_of[line.number].id for line in lines if line.number in call_of]
    taken, found, after = set(pairs), {}, 0
    for line in lines:
        if line.number in call_of:
            after = call_of[line.number].id
            continue
        if line.operation != HANDOVER or line.moved:
            continue
        before = next((id for id in paired_ids if id > after), float("inf"))
        call = next((call for call in calls if after < call.id < before and call.id not in taken and
                     fits(call, line)), None)
        if call:
            found[line.number] = call
            taken.add(call.id)
            after = call.id
    return found


def closing_handovers(calls, lines, pairs, rows, closings):
    """The ledger's lines in which the machine handed its cash box over in a CashBoxControl call
    that succeeded and closed a period, one per closing, in order. A closing stamps the rows its
    call booked with its own id in the transaction that closes, and names the call it closed after:
    a handover whose rows sit in the open period closed nothing (its period could not be closed),
    nor did one whose rows a later handover's closing stamped with it; a handover the holdings
    could not tell of closed nothing either: its incident holds the figures; nor did one a death
    cut off that the holdings told had handed nothing over: it booked nothing, and its period
    stays open."""
    call_of = {**empty_handover_calls(calls, lines, pairs), **calls_by_line(calls, pairs)}
    handovers = []
    for line in lines:
        call = call_of.get(line.number)
        if line.operation != HANDOVER or not line.ok or (call and call.recovery in UNTOLD):
            continue
        if call and call.recovery == FROM_HOLDINGS and not line.moved:
            continue
        periods = ({rows[key].period for key in call.booked if key in rows} |
                   {closing.id for closing in closings if closing.last_call == call.id}) if call else set()
        if periods and periods <= {0, -1}:
            continue
        if handovers and periods and periods == handovers[-1][1]:
            handovers.pop()  # the earlier one's money counts in this closing's period
        handovers.append((line, periods))
    return [line for line, _ in handovers]


def check_period(calls, lines, pairs, rows, awaiting, handovers, window_balance, audit):
    """The open period's balance against what the machine moved since the last closing's handover:
    less what awaits a word, plus what was booked by hand, plus what a word or a held call booked
    since for money the machine moved before that closing (which that period could not count),
    listed as known."""
    since = handovers[-1].number if handovers else 0
    moved = sum(line.net for line in lines if line.number > since)
    awaited = sum(difference for call_id, difference in awaiting.items()
                  if call_id in pairs and pairs[call_id].number > since)
    by_hand = sum(row.net for row in rows.values() if booked_by_hand(row) and row.period == 0)
    late = 0
    for call in calls:
        if call.id in pairs and pairs[call.id].number <= since:
            booked = sum(rows[key].net for key in call.booked if key in rows and rows[key].period == 0)
            if booked:
                late += booked
                audit.known.append("%s books %d in the open period for money the machine moved before the last "
                                   "closing" % (call.name(), booked))
    if window_balance != moved - awaited + by_hand + late:
        discarded = sum(row.net for row in rows.values() if row.period < 0)
        audit.problems.append("the open cash period shows %d; since the last closing the machine moved %d, %d of it "
                              "awaiting a word, %d was booked by hand and %d booked late (discarded incidents hold "
                              "%d)" % (window_balance, moved, awaited, by_hand, late, discarded))


# Each closing against its share of the ledger.

def sale_sign_amount(call, line, sale_amounts):
    """The amount whose sign tells a sale from a refund, as the cash box reads it from the rows
    the call books: a queue charge books its order, the amount the till sent (what the call asked
    has its sign, but where it pays out the change a sale owes, all of it or part: that is change
    given back on the sale); a grouped charge books what its orders owed, which it asked."""
    if call.operation == QUEUE_CHARGE and call.queue_id in sale_amounts:
        return sale_amounts[call.queue_id]
    return line.amount


def period_share(call, line, sale_amounts, own_orders, carriers):
    """What the ledger line adds to its period's totals, as the cash box classifies the rows its
    call books for it: an order of the program's own books its rows under the program's terminal,
    as the cashier's manual charge does, but a carrier of change owed (`carriers`: a cashier's
    operation's, a group's, a cancelled order's), whose payout is change given back on what it
    was owed for: in money put in for change given, else in charges; change given counts what it
    kept in money put in."""
    share = Totals()
    own = call.operation == QUEUE_CHARGE and call.queue_id in own_orders
    if own and call.queue_id in carriers:
        if own_orders[call.queue_id].partition("/")[0] == CHANGE_GIVEN:
            share.ingresos = line.net
        else:
            share.cobros = line.net
    elif call.operation in (QUEUE_CHARGE, GROUPED_CHARGE) and not own:
        if sale_sign_amount(call, line, sale_amounts) > 0:
            share.cobros = line.net
        else:
            share.abonos = line.paid_out
    elif call.operation == MANUAL_CHARGE or own:
        # a carrier of a group's change holds the group's charge as its amount: what it pays out
        # is change given back on that charge; a manual charge's order books as its manual charge
        on_a_sale = own and own_orders[call.queue_id] != MANUAL_CHARGE and sale_amounts.get(call.queue_id, 0) > 0
        if line.paid_in == 0 and line.paid_out > 0 and not on_a_sale:
            share.abonos = line.paid_out
        else:
            share.cobros = line.net
    elif call.operation == ADDED_CHANGE:
        if not line.ok and line.code == 0:  # a cancel books the change put in and given back apart
            share.ingresos, share.pagos = line.paid_in, line.paid_out
        else:
            share.ingresos = line.net
    elif call.operation == ADDED_CHANGE_PAID_BACK:
        if line.ok:
            share.pagos = line.paid_out
        else:  # a failed pay-back is booked as the added change it takes back
            share.ingresos = -line.paid_out
    elif call.operation in TAKING_OUT:
        share.pagos = line.paid_out
    elif call.operation == CHANGE_GIVEN:  # nothing net when it gave back all it took
        share.ingresos = line.net
    return share


def row_share(terminal, id1, cobrado, devuelto, importe, pays_change=False):
    """What a Procesados row adds to its period's totals, as the cash box's concept table
    classifies it; `pays_change`: the row is a send of an order that owed its customer change."""
    share, net = Totals(), cobrado - devuelto
    refund = cobrado == 0 and devuelto > 0
    if terminal == MACHINE_TERMINAL and pays_change and refund:
        if id1 == CHANGE_GIVEN:
            share.ingresos = net
        else:
            share.cobros = net
    elif terminal != MACHINE_TERMINAL:
        if importe > 0:
            share.cobros = net
        else:
            share.abonos = devuelto
    elif id1 == BOOKED_BY_HAND:
        share.ingresos, share.pagos = max(cobrado, 0), max(devuelto, 0)
    elif id1 in TAKING_OUT or id1 == ADDED_CHANGE_PAID_BACK:
        share.pagos = devuelto
    elif id1 in (ADDED_CHANGE, CHANGE_GIVEN):
        share.ingresos = net
    else:  # a manual or grouped charge
        if refund and (id1 == MANUAL_CHARGE or importe <= 0):
            share.abonos = devuelto
        else:
            share.cobros = net
    return share


def shown_apart(database_path):
    """What each closing counted apart as money of earlier, closed periods booked late: {closing
    id: {earlier closing id: Totals}}. Such money counts in the earlier period's share of the
    ledger: the later closing's totals hold it, as late bookings, beside its own."""
    apart = {}
    with sqlite3.connect(database_path) as database:
        if not has_column(database, "Procesados", "tardioDe"):
            return apart
        pays_change = ("EXISTS (SELECT 1 FROM Procesados t WHERE t.cambioDebido <> 0 AND t.cambioDebido = p.idcola)"
                       if has_column(database, "Procesados", "cambioDebido") else "0")
        for later, earlier, terminal, id1, cobrado, devuelto, importe, pays in database.execute(
                "SELECT periodo, tardioDe, terminal, id1, cobrado, devuelto, importeVenta, %s FROM Procesados p "
                "WHERE tardioDe > 0 AND periodo > 0" % pays_change):
            totals = apart.setdefault(later, {}).setdefault(earlier, Totals())
            totals.add(row_share(terminal or "", id1 or "", cobrado or 0, devuelto or 0, importe or 0, bool(pays)))
    return apart


def period_of(number, handovers):
    """The index of the closing whose period holds the ledger line `number`, given the numbers of
    the closings' handover lines (their count: the open period)."""
    return bisect.bisect_left(handovers, number)


def check_closings(calls, lines, pairs, rows, handovers, closings, sale_amounts, own_orders, database_path, audit):
    """Each closing records its period's share of the ledger, from the previous closing's handover
    to its own, every move counted whatever became of its rows since, and its drawers hold what
    its own handover paid out. `own_orders`: the ID1 of each order of the program's own."""
    call_of = calls_by_line(calls, pairs)
    boundaries = [handover.number for handover in handovers]
    carriers = {row.carries for row in rows.values()} - {0}
    moved = [Totals() for _ in closings]
    for line in lines:
        index = period_of(line.number, boundaries)
        if index < len(closings) and line.number not in boundaries and line.number in call_of:
            moved[index].add(period_share(call_of[line.number], line, sale_amounts, own_orders, carriers))
    note_late_bookings(call_of, boundaries, rows, closings, audit)
    recorded = [Totals(**vars(closing.totals)) for closing in closings]
    index_of = {closing.id: index for index, closing in enumerate(closings)}
    for later, apart in shown_apart(database_path).items():
        for earlier, totals in apart.items():
            recorded[index_of[earlier]].add(totals)
            recorded[index_of[later]].add(totals.negated())
    for index, closing in enumerate(closings):
        if recorded[index] != moved[index]:
            audit.problems.append("closing %d records %s; in its period the machine moved %s" %
                                  (closing.id, recorded[index], moved[index]))
        handover = handovers[index]
        if closing.coins + closing.notes != handover.paid_out:
            audit.problems.append("closing %d's drawers took %d (coins %d, notes %d); its handover, ledger line %r, "
                                  "paid out %d" % (closing.id, closing.coins + closing.notes, closing.coins,
                                                   closing.notes, handover.text, handover.paid_out))


def note_late_bookings(call_of, boundaries, rows, closings, audit):
    """Lists the money a later closing booked for a move the machine made in an earlier, closed
    period: it belongs to that period's share, and the later closing is to show it apart."""
    for number, call in sorted(call_of.items()):
        index = period_of(number, boundaries)
        if index >= len(closings):
            continue
        for later in sorted({rows[key].period for key in call.booked if key in rows} - {closings[index].id, 0, -1}):
            booked = sum(rows[key].net for key in call.booked if key in rows and rows[key].period == later)
            if booked:
                audit.known.append("%s books %d in closing %d for money the machine moved in closing %d's period, "
                                   "to be shown apart there as a late booking" % (call.name(), booked, later,
                                                                                  closings[index].id))


# What the machine held around each closing, from the ledger and the moves by hand.

def held_before(number, lines, moves):
    """What the machine held just before the ledger's line `number`: what the lines before it
    moved and what was moved by hand before it (the machine's first filling among those moves)."""
    return (sum(line.net for line in lines if line.number < number) +
            sum(move.net for move in moves if move.ledger_lines < number))


def check_held_at_closings(lines, handovers, closings, moves, audit):
    """Each closing says what the machine held before its handover and after it as the ledger and
    the moves by hand make it: money moved by hand after the handover (while a death kept the
    closing from being booked) stays out of the closed period."""
    for closing, handover in zip(closings, handovers):
        if closing.before is None:
            continue
        before = held_before(handover.number, lines, moves)
        if (closing.before, closing.after) != (before, before + handover.net):
            audit.problems.append("closing %d says the machine held %d before its handover and %d after it; the "
                                  "ledger and the moves by hand say %d and %d (ledger line %r)" % (
                                      closing.id, closing.before, closing.after, before, before + handover.net,
                                      handover.text))


# Every move by hand told once.

def amount_in_cents(text):
    """An amount as the program writes it in the user's conventions ("-894.00", "1.234,56 €"): its
    digits, the last separator before two digits the decimal one."""
    number = re.search(r"\d[\d.,'\s\u00a0\u202f]*", text).group().rstrip(".,' \u00a0\u202f")
    cents = int(re.sub(r"\D", "", number))
    if not re.search(r"[.,]\d\d$", number):
        cents *= 100
    return -cents if "-" in text or "(" in text else cents


def tellings(day_log, calls, rows, audit):
    """Where the program told money as moved by hand, in the day log's order: each connection's
    balance message, and each hand-move incident (its figures, in the line logged before its row
    was added; a row whose recording was taken back and made again counts once)."""
    told = [Telling(found.start(), amount_in_cents(found[2]) - amount_in_cents(found[1]),
                    "the balance message %r" % found[0].strip())
            for found in BALANCE_TOLD.finditer(day_log)]
    figures = sorted(list(WORD_GAP_TOLD.finditer(day_log)) + list(HANDOVER_GAP_TOLD.finditer(day_log)),
                     key=lambda found: found.start())
    starts = [found.start() for found in figures]
    booking = {key: call for call in calls for key in call.booked}
    for key, row in sorted(rows.items()):
        if row.terminal != MACHINE_TERMINAL or row.id1 != HAND_MOVE:
            continue
        added = [found.start() for found in re.finditer(r"ADDPROC_OK_%d(?:_|\r?$)" % key, day_log, re.MULTILINE)]
        call = booking.get(key)
        before = bisect.bisect_left(starts, added[-1]) if added else 0
        found = figures[before - 1] if before else None
        if call is None or found is None or (found.re is WORD_GAP_TOLD and int(found[1]) != call.id):
            audit.problems.append("hand-move incident %d (%r), booked by %s, has no figures of its call in the day "
                                  "log" % (key, row.error, call.name() if call else "no call"))
            continue
        value = int(found[2]) if found.re is WORD_GAP_TOLD else int(found[2]) - int(found[1])
        told.append(Telling(added[-1], value, "hand-move incident %d of %s (%r)" % (key, call.name(), found[0]),
                            call.id))
    return sorted(told, key=lambda telling: telling.position)


def moves_summing_to(value, candidates, moves):
    """The fewest of the moves `candidates` (indexes into `moves`, in order), the latest first,
    whose nets add up to `value`; nothing when none do."""
    latest = candidates[-MOST_MOVES_WEIGHED:][::-1]
    for size in range(1, len(latest) + 1):
        for chosen in itertools.combinations(latest, size):
            if sum(moves[index].net for index in chosen) == value:
                return chosen
    return None


def may_tell(telling, move):
    """Whether `telling` can tell `move`: one made before it and, for an incident, among the
    holdings of its call (a move as large beside another call is that call's to tell)."""
    return move.log_position < telling.position and (not telling.call or telling.call in move.beside)


def told_again(telling, untold, told, moves):
    """The latest earlier telling some of whose moves, with moves not told yet, add up to what
    `telling` tells, and those moves; nothing when none does."""
    for earlier in reversed(list(dict.fromkeys(told[index] for index in sorted(told)))):
        theirs = [index for index in told if told[index] is earlier and may_tell(telling, moves[index])]
        chosen = moves_summing_to(telling.value, sorted(untold + theirs), moves)
        if chosen and set(chosen) & set(theirs):
            return earlier, chosen
    return None


def move_text(move):
    return "%d moved by hand after ledger line %d" % (move.net, move.ledger_lines)


def check_told_once(day_log, moves, calls, rows, audit):
    """Every move by hand is told once, and nothing else is told as one: the connection's balance
    message tells what was moved by hand since the machine was last read (never a call's own money,
    booked or waiting for a word), an incident lists what its call's holdings show beside what the
    call moved (a word's gap, a handover's), so only moves among them, each a move made before it; a
    move among the holdings of a call that still waits for a word is to be told with that word, one
    beside a call the machine was not read before cannot be told apart from the call, and one made
    before a balance check the program deferred waits for it: listed as known."""
    told = {}
    for telling in tellings(day_log, calls, rows, audit):
        untold = [index for index, move in enumerate(moves) if index not in told and move.net and
                  may_tell(telling, move)]
        chosen = moves_summing_to(telling.value, untold, moves)
        if chosen is not None:
            told.update((index, telling) for index in chosen)
            continue
        again = told_again(telling, untold, told, moves)
        if again:
            earlier, chosen = again
            audit.problems.append("%s tells %d as moved by hand, of which %d was told already by %s" % (
                telling.what, telling.value, sum(moves[index].net for index in chosen if index in told), earlier.what))
            told.update((index, telling) for index in chosen if index not in told)
        else:
            audit.problems.append("%s tells %d as moved by hand, which no move by hand explains (moved by hand%s and "
                                  "not told before it: %s)" % (telling.what, telling.value,
                                                               " among its call's holdings" if telling.call else "",
                                                               [moves[index].net for index in untold]))
    awaiting = {call.id for call in calls if call.recovery in UNTOLD}
    unread = {call.id for call in calls if not call.read_before}
    deferred = day_log.rfind(CHECK_DEFERRED)
    last_message = max((telling.position for telling in told.values() if not telling.call), default=-1)
    for index, move in enumerate(moves):
        if index in told or not move.net:
            continue
        if set(move.beside) & awaiting:
            audit.known.append("%s is to be told with the word on journal row %d, which waits" % (
                move_text(move), min(set(move.beside) & awaiting)))
        elif set(move.beside) & unread:
            audit.known.append("%s cannot be told apart from journal row %d, which the machine was not read before" % (
                move_text(move), min(set(move.beside) & unread)))
        elif deferred > max(move.log_position, last_message):
            audit.known.append("%s waits for the balance check the program deferred" % move_text(move))
        else:
            audit.problems.append("%s was never told" % move_text(move))


def audit(database_path, ledger_path, orders=None, out_of_band=None, machine_moved=None, window_balance=None,
          day_log=None):
    """Reconciles the database with the ledger. `orders`: ID1 -> amount as the tills sent them;
    `out_of_band`: every HandMove since the machine was empty, its first filling among them;
    `machine_moved`: what the machine holds now; `window_balance`: the open period's balance as
    the cash-box window computes it; `day_log`: the program's day log, where it tells what was
    moved by hand. Each check that needs what is not given is left out."""
    result = Audit()
    calls, rows, queued, closings, sale_amounts = read_database(database_path)
    lines = read_ledger(ledger_path)
    pairs, result.problems = pair_calls(calls, lines)
    awaiting = check_bookings(calls, pairs, rows, result)
    queue = queued_orders(queued, rows, calls)
    cancelled = cancels(rows, queue)
    if orders is not None:
        amounts = {id1.casefold(): (id1, amount) for id1, amount in orders.items()}
        check_sales(calls, pairs, rows, queue, cancelled, amounts, result)
    check_carriers(calls, pairs, rows, queue, cancelled, result)
    check_cancelled_orders(calls, pairs, rows, queue, cancelled, result)
    check_totals(lines, rows, awaiting, result)
    handovers = closing_handovers(calls, lines, pairs, rows, closings)
    if len(handovers) != len(closings):
        result.problems.append("the machine handed its cash box over in %d closings, the register holds %d" %
                               (len(handovers), len(closings)))
    else:
        own_orders = {queue_id: order.id1 for queue_id, order in queue.items() if order.own}
        check_closings(calls, lines, pairs, rows, handovers, closings, sale_amounts, own_orders, database_path,
                       result)
        if window_balance is not None:
            check_period(calls, lines, pairs, rows, awaiting, handovers, window_balance, result)
        if out_of_band is not None:
            check_held_at_closings(lines, handovers, closings, out_of_band, result)
    if machine_moved is not None:
        ledger_net, by_hand = sum(line.net for line in lines), sum(move.net for move in out_of_band or ())
        if machine_moved != ledger_net + by_hand:
            result.problems.append("the machine holds %d; the ledger moved %d and %d was moved by hand" %
                                   (machine_moved, ledger_net, by_hand))
    if day_log is not None and out_of_band is not None:
        check_told_once(day_log, out_of_band, calls, rows, result)
    return result


def reconcile(database_path, ledger_path, **given):
    """The problems found, one text each; none when the files reconcile."""
    return audit(database_path, ledger_path, **given).problems


def sales_sent(arguments):
    """The amounts the tills sent, from ID1=AMOUNT arguments; none when none is given."""
    if not arguments:
        return None
    return {id1: int(amount) for id1, _, amount in (argument.rpartition("=") for argument in arguments)}


if __name__ == "__main__":
    if len(sys.argv) < 3 or any("=" not in argument for argument in sys.argv[3:]):
        sys.exit(__doc__)
    found = audit(sys.argv[1], sys.argv[2], orders=sales_sent(sys.argv[3:]))
    for problem in found.problems:
        print(problem)
    if found.problems:  # what awaits a word explains some differences, but is no problem of its own
        for difference in found.known:
            print("known: " + difference)
    sys.exit(1 if found.problems else 0)
