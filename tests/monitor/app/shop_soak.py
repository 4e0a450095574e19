#!/usr/bin/env python3
"""A day at a busy shop, compressed and seeded: the real tessivane under Xvfb with many tills
(new orders, refunds among them, retries, state queries, bad requests), scripted machine
outcomes and delays drawn at random for each start, random clicks on the main window (the
queue's rows, the footer's operations, the working modes, the connection, now and then the close
button) and on whatever window they open, barcode scans, and kill -9 with a new start every so
often.

Around the kills it takes the roads where money goes astray: a technician's refill or take-out
while the program is down, now and then both, or part of what a killed call asked moved its way or
the other (surely after a killed closing; after a cash-box call that never ran, a take-out that
looks like part of its handover), another program's write lock on the database at
the start or at a reconnection, a machine whose first reading after a start fails, or one
reading in the middle of a run (the one before a call, or the one that settles it), or every
reading once a start told a move by hand, through a normal close (the next start must not tell it
again), closings while the readings answer slowly and now and then fail, one killed once its call
returned and before it was booked, a customer who paid more than the amount and got no change back
before the link dropped, grouped charges over two pages of the queue, closings, manual charges,
payouts and change killed in the middle, a manual payout, manual charge or payment killed once its call moved part
of its amount, Anular on an order whose charge is not settled or waits for a word, incidents
discarded or archived in the incidents register, closings while money waits for a word (refused
until it is given), and the word itself: asked what the customer paid in a call the machine
could not tell of, the cashier says it at Enviar when it knows, and what an operation moved at
the incidents register (a cash box's count too), each way as the call's ledger line says; now and
then a hurried hand first answers it by Return alone on every box and keypad it brings, which may
take only the whole call, where the machine's figures show it, or nothing (no money moved at the
machine, nothing listed as moved by hand), and the truth follows. Change owed: a manual charge,
or a group whose last order is a refund, paid with a note beyond its amount and killed before the
change came; the word confirms the change owed on purpose, an order of the program's own carries
a manual charge's and the group's sale the group's, and Enviar with "Aceptar" on purpose pays it out (a carrier's payout now and
then failing first, and Return on its box now and then first, which pays nothing). "Reenviar" in
the incidents register on incidents of every kind: the register must refuse those whose money a
resend would move twice.

After each start the calls the killed program left are settled. At the end the database is
reconciled with the simulated machine's ledger, the amounts the tills sent and the moves made by
hand (tests/monitor/queue/reconciliation.py), each closing's share of the ledger, what it says the
machine held around its handover and the open cash period's balance as the cash-box window
computes it included; every move by hand must have been told once, by a start's balance message
or an incident that lists it (the day log says where), and nothing else told as one; and every
order a till was told "OK|Added" is queued, charged, grouped or cancelled with a cause. A failure
prints the seed, which replays the same choices (the program's own timing aside).

    shop_soak.py TESSIVANE [--period-balance PROGRAM] [--seed N] [--seconds S] [--tills N]
                 [--rush S] [--keep FOLDER] [--trace]

With --rush S every start after a kill follows a move by hand where one can be made, and is
followed, for up to S seconds, by a rush of a cashier's hands on the main window: its close
asked (the close button, or the window manager's), Return on whatever box is up, Enviar on a
row, an empty scan and a ticket's, while the tills' orders are charged and boxes come and go.

Run it on a 1280x1024 screen, as the test suite does:
    xvfb-run -a -s "-screen 0 1280x1024x24" tests/monitor/app/shop_soak.py build/test/monitor/app/tessivane \
        --seed 7 --seconds 1800
"""

import argparse
import collections
import contextlib
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from contextlib import closing
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from machine_stock import move_out_of_band, stock_levels, stock_value  # noqa: E402
from reconciliation import MACHINE_OPERATIONS, HandMove, audit, read_ledger  # noqa: E402
from running_monitor import (BARCODE, CLOSE_BUTTON_FROM_RIGHT, FIRST_BUTTON_FROM_RIGHT,  # noqa: E402
                            FIRST_ROW_FROM_TOP, SEND_COLUMN_FROM_RIGHT, Monitor, send_delete_window, xdotool)
from road import Till  # noqa: E402
from x_display import XDisplay  # noqa: E402

MODES = ("AUTO", "MANUAL", "SEMI")

# Change in the machine (value, pieces in change, pieces in the cash box), so that it can give
# change and pay out.
STOCKED_MACHINE = "".join("%d %d 0\n" % (value, 20 if value <= 2000 else 0) for value in
                          (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000))

# Where the main window's controls are on a 1280-pixel-wide window, from its corners: footer
# buttons from the left or the right edge, the queue's rows (its first row and "Enviar" column in
# running_monitor), its "Anular" column, the working-mode buttons, the queue's page buttons.
FOOTER_FROM_BOTTOM = 40
FOOTER_FROM_LEFT = {"Pago": 55, "Añadir Cambio": 165, "Dar Cambio": 274, "Cobro Manual": 382,
                    "Agrupar cobros": 492}
FOOTER_FROM_RIGHT = {"Caja": 385, "Registro": 275, "Incidencias": 166}
ROW_HEIGHT = 30
ROWS_ON_A_PAGE = 15  # whole rows shown, and the rows a page button moves
CANCEL_COLUMN_FROM_LEFT = 43
MODE_BUTTONS_FROM_TOP = 89
MODE_BUTTONS_FROM_LEFT = {"AUTO": 107, "MANUAL": 232, "SEMI": 357}
PAGE_BUTTONS_FROM_RIGHT = 21
PAGE_UP_FROM_TOP = 138
PAGE_DOWN_FROM_BOTTOM = 102
PAGES_DOWN = 60  # the most pages down the soak goes to reach an order
PAGE_FILLS_SECONDS = 30
# The cash box's window, known by its width, and its "Cierre Niveles Óptimos" from its corner.
CASH_BOX_WIDTH = 1014
CLOSING_FROM_LEFT = 215
CLOSING_FROM_BOTTOM = 42
# The incidents register, as wide as the screen: its grid's rows from its top, each row's discard
# cell from its left and resend cell from its right, and "Todas" (archive them all) in its
# footer. A random click keeps off the resend cells: only a user who knows what the machine moved
# answers what the resend of an operation a kill cut off asks (word_at_the_register).
REGISTER_MIN_WIDTH = 1100
REGISTER_FIRST_ROW_FROM_TOP = 82
REGISTER_ROW_HEIGHT = 24
REGISTER_ROWS_SHOWN = 30  # of the 35 a 1024-pixel-high register shows
DISCARD_FROM_LEFT = 40
RESEND_FROM_RIGHT = 99
SCROLL_RIGHT_BUTTON = 7  # the pointer's button that scrolls a grid to the right
SCROLLS_TO_THE_RIGHT_END = 20
ARCHIVE_FROM_LEFT = 197
ARCHIVE_FROM_BOTTOM = 41
# The windows that take typing, known by their width: the text prompt (a concept, a cause), which
# types into the box this far below its top, and the amount keypad, this far above its bottom (its
# prompt, on as many lines as it takes, pushes the box down), once the box is clicked.
TEXT_PROMPT_WIDTH = 440
KEYPAD_WIDTH = 326
INPUT_FROM_TOP = 122
KEYPAD_INPUT_FROM_BOTTOM = 357

# Now and then the X server refuses a program that connects; such a start tells nothing of the
# program and is made again, up to this many times.
DISPLAY_ATTEMPTS = 3
# A window the monkey cannot get rid of after this many tries is ended with the program.
DIALOG_TRIES = 40
TILL_REPLY_SECONDS = 60
SETTLE_SECONDS = 120
NEW_WINDOW_SECONDS = 10
FOCUS_SECONDS = 0.3

# How often each road is taken.
BY_HAND_CHANCE = 0.6         # after a kill, a refill or take-out before the start
LOCK_AT_START_CHANCE = 0.3   # another program's write lock as the program starts again
FAILED_READING_CHANCE = 0.3  # the machine's first reading after a start fails
LATER_READING_CHANCE = 0.3   # one of its later readings fails
NEVER_RAN_TAKE_OUT_CHANCE = 0.7  # after a cash-box call killed before it ran: a take-out like its handover
BOTH_WAYS_CHANCE = 0.3       # of the moves by hand: a refill and a take-out together
PART_OF_A_CALL_CHANCE = 0.4  # of the moves by hand after a kill in a call of an amount: part of that amount
RETURN_CHANCE = 0.4          # of the words, and of the boxes ahead of a payout: Return on each box first
# A machine whose readings answer the connection's check, then fail from then on.
TOLD_THEN_UNREAD = ("GetLevels ok", "GetLevels ok", "GetLevels error code=5 text=Ocupada repeat")
# A machine whose readings answer slowly and now and then fail, around closings.
UNSTEADY_READINGS = 150
UNSTEADY_FAILURES = 0.2
UNSTEADY_DELAY_MS = 300
CLOSINGS_TRIED = 8
LOCK_SECONDS = 5
# A technician's moves: (value, most pieces), put into the change or taken out of it.
REFILLS = ((500, 6), (1000, 5), (2000, 3))
TAKE_OUTS = ((200, 5), (500, 4), (1000, 3), (2000, 2))
# The pieces of which part of a call's amount is moved by hand, and the most of them.
PART_PIECES = (100, 200, 500, 1000, 2000)
MOST_PART_PIECES = 4

QUEUE_CHARGES = ("ENVIARQZ", "AGR_MAN")
# Where the stock file keeps its copy of the ledger line of the machine's last call that moved money.
LAST_MOVEMENT = "# last movement: "
# The kinds of the program's own operations that no order repeats: never sent back from the
# incidents register.
NEVER_RESENT = ("PAGO_CAMBIO", "PAGO", "DAR_CAMBIO", "CASHBOXCONTROL", "METER_CAMBIO", "VACIADO")
# A customer who pays a cashier's manual charge, or a group of orders whose last is a refund, with
# a note beyond its amount, and the link drops before the change comes.
NOTE_AND_NO_CHANGE = "Charge lost paidIn=%d delay_ms=200 reply_delay_ms=5000"
# The payout of change owed failing at first: with nothing paid, or half of it (as any charge's
# line drawn for a start may do, should an order's charge meet it first).
FAILED_PAYOUTS = ("Charge error code=4", "Charge partial code=27")
REFUND_CHANCE = 0.1  # of a till's new orders
LARGEST_COIN = 200
# The calls that hand the cash box over; a closing's among them.
CASH_BOX_CALLS = ("ARQUEOCAJA", "VACIADOCAJONES", "VACIADO")
# The journal's calls whose outcome the machine could not tell: their orders wait for a word.
AWAITING_WORD = "recovery IN ('unexplained', 'unknown')"
# A cashier's operation whose call moves part of its amount and fails (its name on the main
# window, its amount, the machine's line), the road where a kill leaves a move no reading tells:
# a manual payout, a manual charge and a payment. Should an order's charge meet the line first,
# it does what a line drawn for any start may do (a partial charge takes half the amount in).
CUT_OFF_MIDWAY = (("Cobro Manual", -5000, "Charge partial code=27"),
                  ("Cobro Manual", 1500, "Charge error code=12 paidIn=1000"),
                  ("Pago", 5000, "Pay error code=4 paidOut=2000"))
UNSETTLED = "state IN ('calling', 'returned')"
# The rush after a start (--rush): what the cashier does, and how often, while the orders the
# tills sent meanwhile are charged and the start's boxes come and go.
RUSH_ACTIONS = (("close asked", 2), ("window manager's close", 1), ("Return on a box", 6), ("Enviar", 4),
                ("empty scan", 4), ("scan", 2))
RUSH_PAUSES = (0.05, 0.6)


def holdings_levels(text):
    """The pieces of each denomination the journal's reading of the machine holds
    ("value:change:cashBox", "," between denominations)."""
    levels = {}
    for part in text.split(","):
        value, change, cash_box = (int(number) for number in part.split(":"))
        levels[value] = (change, cash_box)
    return levels


def held_value(levels, coins=False):
    """What the levels hold; of the coins alone (200 or less) when asked."""
    return sum(value * (change + cash_box) for value, (change, cash_box) in levels.items()
               if not coins or value <= LARGEST_COIN)


def move_between(before, after):
    """What came in and what went out between two readings, piece by piece: a piece that moved
    between the change and the cash box did neither."""
    moved_in = moved_out = 0
    for value in set(before) | set(after):
        pieces = sum(after.get(value, (0, 0))) - sum(before.get(value, (0, 0)))
        if pieces > 0:
            moved_in += value * pieces
        else:
            moved_out -= value * pieces
    return moved_in, moved_out


def could_be_the_call(operation, amount, moved_in, moved_out):
    """Whether the machine's holdings around a call a death cut off tell a move the call itself
    can have made: nothing, all given back, or what it was asked (an operation whose amount is
    set at the machine, any move its own way; a cash box's call, nothing). Such a move cannot be
    told apart from the call by any reading the machine offers, and is rightly taken for it: money
    moved by hand that happens to look so is the one thing the program cannot see, so the soak
    never moves money so. What a cash box's call handed over is a person's count, whatever moved by
    hand."""
    if moved_in == moved_out:
        return True
    if operation in QUEUE_CHARGES or (operation == "COBRO_MANUAL" and amount):
        return moved_in - moved_out == amount
    if operation in ("COBRO_MANUAL", "METER_CAMBIO"):
        return moved_out == 0
    if operation in ("PAGO", "PAGO_CAMBIO"):
        return moved_in == 0 and moved_out == amount
    return False


def amount_text(amount):
    return "%s%d.%02d" % ("-" if amount < 0 else "", abs(amount) // 100, abs(amount) % 100)


class Soak:
    def __init__(self, program, folder, seed, seconds, tills, period_balance, rush=0):
        self.random = random.Random(seed)
        self.rush = rush
        self.close_asked = False  # since the last start, by the rush
        self.seed = seed
        self.seconds = seconds
        self.tills = tills
        self.period_balance = period_balance
        self.start_mode = self.random.choice(MODES)
        self.monitor = Monitor(program, folder, mode=self.start_mode, ini=BARCODE)
        self.stock = self.monitor.home / "simulated_machine" / "stock"
        self.stock.write_text(STOCKED_MACHINE)
        self.stocked = stock_value(self.stock)
        self.main_id = None
        self.starts = 0
        self.kills = 0
        self.closes = 0
        self.scanned = 0
        self.roads = collections.Counter()  # the roads around a charge taken, for the summary
        self.road_turn = 0
        # What a technician moved while the program was down, the machine's first filling first: one
        # HandMove for each time it was down, and the calls its kill left unread after them.
        self.by_hand = [HandMove(self.stocked)]
        self.down_moves = []
        self.cut_off = ()
        self.paid_in_call = {}  # journal id -> what the machine moved in that call, once a kill cut it off
        self.moved_in_call = {}  # journal id -> (in, out) of that call, as its ledger line says
        self.concepts = 0  # the manual charges given a concept of their own
        self.coins_in_call = {}  # journal id -> of that, the coins
        self.scanned_sales = {}  # ID1 -> amount of each ticket scanned
        # Till side: what the tills were told, guarded by `lock`; `up` says which run answers.
        self.lock = threading.Condition()
        self.up = False
        self.run = 0
        self.stop = threading.Event()
        self.pages_turned = 0  # by the last click on an order beyond the queue's first page
        self.held = False  # the tills wait: a new order brings the queue's grid back to its top
        self.in_flight = 0  # the tills' requests not answered yet
        self.requested = {}  # ID1 -> amount of each new order a till sent
        self.acknowledged = {}  # ID1 -> amount
        self.problems = []
        self.debug = None
        self.trace = False
        self.replies = collections.Counter()

    # The program's lives.

    def start(self, first_reading_fails=False, first_calls=(), readings=None):
        self.close_asked = False
        self.monitor.set_machine_script(self.machine_script(first_reading_fails, first_calls, readings))
        starts_logged = self.monitor.day_log().count("QZGETLEVELS_MOSTRARNIVEL_")
        self.starts += 1

        # Past any message the start shows, its order server listening and its last reading made.
        def ended():
            return (self.monitor.listening() and self.main_id is not None and
                    self.monitor.day_log().count("QZGETLEVELS_MOSTRARNIVEL_") > starts_logged)

        for attempt in range(1, DISPLAY_ATTEMPTS + 1):
            self.main_id = None
            self.monitor.launch()
            try:
                self.wait_handling_windows(ended, SETTLE_SECONDS, "start %d's end" % self.starts)
                break
            except AssertionError:
                if attempt == DISPLAY_ATTEMPTS or not self.display_refused():
                    raise
        with self.lock:
            self.up, self.run = True, self.run + 1
            self.lock.notify_all()

    def display_refused(self):
        return not self.monitor.alive() and any("Unable to initialize GTK" in line for line in self.monitor.lines)

    def going_down(self):
        with self.lock:
            self.up = False

    def kill_at_a_moment(self, moment=None, moved=None):
        """kill -9 now, during a machine call, or once the machine moved money in a call that has
        not answered yet (beyond the `moved` lines of its ledger); when the moment does not come
        soon, now. The ledger's lines before the call, when given, tell its line apart where the
        machine could not be read before it."""
        moment = moment or self.random.choice(("now", "during a call", "during a call", "after the money moved",
                                               "after the money moved"))
        before_the_call = moved
        moved = len(self.monitor.ledger()) if moved is None else moved
        deadline = time.monotonic() + 10
        came = moment == "now" or not self.connected()
        while not came and time.monotonic() < deadline:
            came = self.calling() and (moment == "during a call" or len(self.monitor.ledger()) > moved)
            time.sleep(0.02)
        self.note("kill -9 %s%s" % (moment, "" if came else ", which did not come"))
        self.kill_and_start(ledger_before_the_call=before_the_call)

    def calling(self):
        return self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state = 'calling'")[0][0] > 0

    def kill_and_start(self, first_calls=(), mode=None, ledger_before_the_call=None, readings=None):
        """kill -9 now and a new start; `first_calls`: the machine's first calls after it (no
        order is charged before them: the start is in `mode`, MANUAL); `ledger_before_the_call`:
        the ledger's lines before the call the kill cuts off, when the soak knows them;
        `readings`: how the machine answers the start's readings, in order (a move by hand is then
        made surely)."""
        self.going_down()
        self.monitor.kill()
        self.kills += 1
        left = self.monitor.query("SELECT coalesce(max(id), 0) FROM MachineJournal")[0][0]
        # A closing the kill cut off is followed by a move by hand: only what its call moved is its.
        closing_cut = self.monitor.query("SELECT count(*) FROM MachineJournal WHERE %s AND operation IN (?, ?, ?)" %
                                         UNSETTLED, *CASH_BOX_CALLS)[0][0] > 0
        self.cut_off = tuple(call_id for (call_id,) in self.monitor.query(
            "SELECT id FROM MachineJournal WHERE %s AND holdingsAfter IS NULL" % UNSETTLED))
        interrupted = self.note_what_the_machine_did(ledger_before_the_call)
        if not self.take_out_after_a_call_that_never_ran(interrupted):
            self.move_by_hand(interrupted, closing_cut, surely=closing_cut or readings is not None)
        self.note_the_moves_by_hand()
        if mode:
            self.set_start_mode(mode)
        holder = self.hold_database() if self.random.random() < LOCK_AT_START_CHANCE else None
        self.start(first_reading_fails=readings is None and self.random.random() < FAILED_READING_CHANCE,
                   first_calls=first_calls, readings=readings)
        if self.rush and not first_calls:
            self.rush_after_start()
        if interrupted and self.random.random() < 0.5:
            self.cancel_an_order_under_recovery()
        self.wait_handling_windows(lambda: self.settled_up_to(left), SETTLE_SECONDS,
                                   "the journal of the killed run settled after start %d" % self.starts)
        if holder:
            holder.join()
        if not first_calls and self.random.random() < 0.5:
            self.answer_a_waiting_order()

    def set_start_mode(self, mode):
        """The working mode the next start takes, as its settings file says."""
        settings = self.monitor.home / "Tessivane.ini"
        text = settings.read_text(encoding="utf-8")
        settings.write_text(re.sub(r"MODO=\w*", "MODO=" + mode, text), encoding="utf-8")

    def settled_up_to(self, last):
        return self.monitor.query("SELECT count(*) FROM MachineJournal WHERE id <= ? AND state <> 'resolved'",
                                  last)[0][0] == 0

    def close_and_start(self):
        if self.close():
            self.start()

    def close(self):
        """The close button, then the default answer of each window that comes, until the program
        ends (with status 0) or a minute passes: a click that met a window above the main one is
        lost, as a cashier's would be. True when it ended."""
        # A close the rush asked may be under way, its main window gone: what it shows is answered.
        if not self.close_asked or self.main_id in self.monitor.windows():
            self.click(*self.monitor.close_button())
        deadline = time.monotonic() + 60
        while self.monitor.alive() and time.monotonic() < deadline:
            dialogs = self.dialogs()
            x, y, width, _ = self.monitor.windows().get(dialogs[-1], (0, 0, 0, 0)) if dialogs else (0, 0, 0, 0)
            if width:
                self.point(x + width // 2, y + 10)
                xdotool("key", "Return")
            time.sleep(0.5)
        if self.monitor.alive():
            return False
        self.closed()
        return True

    def closed(self):
        """The program has ended after a close: with status 0, else the soak fails with what it
        printed."""
        self.going_down()
        status = self.monitor.process.wait()
        self.monitor.process.stdin.close()
        if status != 0:
            self.fail("a normal close ended with status %d" % status)
        self.closes += 1

    def program_report(self):
        """What the program printed last: a sanitizer's report whole, else its last lines."""
        lines = self.monitor.lines
        report = [index for index, line in enumerate(lines)
                  if "ERROR: AddressSanitizer" in line or "runtime error:" in line or "ERROR: LeakSanitizer" in line]
        return "\n".join(lines[max(report[0] - 1, 0) if report else -20:])

    def machine_script(self, first_reading_fails=False, first_calls=(), readings=None):
        """Outcomes for the next start's first calls (`first_calls` before any drawn; its
        readings as `readings` says, when given), then every call's normal work; each call takes a
        while before and after its money moves, as a customer or a cashier does, so that a kill
        can meet it."""
        choose = self.random

        def paced(outcome, longest=300):
            return "%s delay_ms=%d reply_delay_ms=%d" % (outcome, choose.randint(50, longest),
                                                         choose.randint(50, longest))

        lines = list(readings or ())
        if first_reading_fails:  # a machine still booting after a power cut
            self.took("first reading failed")
            lines.append("GetLevels error code=5 text=Arrancando")
        if readings is None and choose.random() < LATER_READING_CHANCE:  # a busy machine: before a call, or after
            self.took("a later reading fails")
            lines += ["GetLevels ok"] * choose.randint(2, 40) + ["GetLevels error code=5 text=Ocupada"]
        lines += first_calls
        for _ in range(choose.randint(5, 30)):
            lines.append(choose.choice([
                paced("Charge ok"),
                paced("Charge ok"),
                paced("Charge ok"),
                paced("Charge ok"),
                paced("Charge ok paidIn=%d" % choose.choice((5000, 10000, 20000))),
                paced("Charge ok paidIn=%d" % choose.choice((5000, 10000, 20000))),
                "Charge ok delay_ms=%d" % choose.randint(100, 3000),
                "Charge ok delay_ms=%d" % choose.randint(100, 3000),
                "Charge ok reply_delay_ms=%d" % choose.randint(100, 2000),
                paced("Charge cancel paidIn=%d" % choose.choice((0, 50, 200))),
                paced("Charge cancel paidIn=%d paidOut=%d" % choose.choice(((500, 200), (1000, 0)))),
                paced("Charge error code=12 paidIn=%d" % choose.choice((0, 100, 50, 1000))),
                paced("Charge partial code=27 paidIn=%d" % choose.choice((10, 100))),
                paced("Charge lost"),
                # a big note, and the link drops before the change comes
                paced("Charge lost paidIn=%d" % choose.choice((5000, 10000))),
            ]))
        for _ in range(choose.randint(0, 4)):
            lines.append(paced(choose.choice([
                "AddChange ok paidIn=%d" % choose.choice((500, 2000)),
                "AddChange cancel paidIn=500",
                "AddChange error code=9 paidIn=200",
                "Pay error code=4 paidOut=0",
                "Pay error code=4 paidOut=100",
                "Change cancel paidIn=500",
            ])))
        lines += [paced("%s ok repeat" % operation, 800) for operation in ("Charge", "Pay", "Change",
                                                                            "CashBoxControl")]
        lines.append(paced("AddChange ok paidIn=%d repeat" % choose.choice((500, 1000, 2000)), 800))
        return "".join(line + "\n" for line in lines)

    # While the program is down.

    def note_what_the_machine_did(self, ledger_before_the_call=None):
        """The calls the kill cut off, and what the machine moved in each: what it held before the
        call (the journal's reading) and what it holds now, before anyone touches it. A cashier
        who checks the machine knows no more, and says so when asked."""
        calls = self.monitor.query("SELECT id, operation, amount, holdingsBefore FROM MachineJournal "
                                   "WHERE state = 'calling'")
        now = stock_levels(self.stock)
        for call_id, operation, amount, before in calls:
            if before:
                self.paid_in_call[call_id] = held_value(now) - held_value(holdings_levels(before))
                self.coins_in_call[call_id] = held_value(now, coins=True) - held_value(holdings_levels(before),
                                                                                       coins=True)
                self.moved_in_call[call_id] = self.ledger_line_of(call_id, operation, amount, holdings_levels(before),
                                                                  now)
            elif ledger_before_the_call is not None and self.line_after(ledger_before_the_call, operation):
                self.moved_in_call[call_id] = self.line_after(ledger_before_the_call, operation)
        return calls

    def last_movement(self):
        """The ledger line of the machine's last call that moved money, as the stock file keeps it
        with the stock: (number, operation, amount, paidIn, paidOut), or nothing."""
        for text in reversed(self.stock.read_text().splitlines()):
            if text.startswith(LAST_MOVEMENT):
                fields = text[len(LAST_MOVEMENT):].split()
                values = dict(field.split("=") for field in fields[2:])
                return (int(fields[0]), fields[1], int(values["amount"]), int(values["paidIn"]),
                        int(values["paidOut"]))
        return None

    def ledger_line_of(self, call_id, operation, amount, before, now):
        """What went into the machine and what came out of it in the call a kill cut off, as its
        ledger line says: the machine's last line when the holdings moved since the call began;
        else a line that gave back all it took, of the call's kind, when no earlier call made it;
        else nothing."""
        last = self.last_movement()
        fits = last is not None and last[1] in MACHINE_OPERATIONS.get(operation, ()) and (
            last[1] not in ("Charge", "Pay") or last[2] == amount)
        if now != before:
            if fits and last[3] - last[4] == held_value(now) - held_value(before):
                return last[3], last[4]
            self.problems.append("the holdings moved %d in journal row %d (%s), which the machine's last ledger "
                                 "line %r does not tell" % (held_value(now) - held_value(before), call_id, operation,
                                                            last))
            return move_between(before, now)
        if not fits or last[3] != last[4] or not last[3]:
            return 0, 0
        earlier = self.monitor.query("SELECT coalesce(paidIn, 0), coalesce(paidOut, 0) FROM MachineJournal WHERE "
                                     "id < ? AND (coalesce(paidIn, 0) <> 0 OR coalesce(paidOut, 0) <> 0) "
                                     "ORDER BY id DESC LIMIT 1", call_id)
        return (0, 0) if earlier and earlier[0] == (last[3], last[4]) else (last[3], last[4])

    def line_after(self, lines, operation):
        """What went into the machine and what came out of it in the call a kill cut off, the
        ledger holding `lines` lines before it: the one line after those, or nothing moved when
        none came; not known when other calls made lines meanwhile."""
        last = self.last_movement()
        if last is None or last[0] <= lines:
            return 0, 0
        if last[0] != lines + 1 or last[1] not in MACHINE_OPERATIONS.get(operation, ()):
            return None
        return last[3], last[4]

    def move_by_hand(self, interrupted, after_a_closing=False, surely=False):
        """Sometimes (`surely`, when some move can be) a technician refills the change or takes
        some out while the program is down, now and then both, or moves part of what a call the
        kill cut off asked (5.00 of a 12.50 charge's pieces), into the change or out of it; never so
        that the moves could be taken for a call the kill cut off (could_be_the_call)."""
        if not surely and not self.rush and self.random.random() >= BY_HAND_CHANCE:
            return
        if self.random.random() < PART_OF_A_CALL_CHANCE and self.move_part_of_a_call(interrupted):
            return
        ways = (True, False) if self.random.random() < BOTH_WAYS_CHANCE else (self.random.random() < 0.5,)
        made = []
        for refill in ways:
            for _ in range(10 if after_a_closing else 1):
                value, most = self.random.choice(REFILLS if refill else TAKE_OUTS)
                pieces = self.random.randint(1, most) * (1 if refill else -1)
                if self.may_move_by_hand(interrupted, value, pieces):
                    self.move_pieces_by_hand(value, pieces)
                    made.append("%d x %d" % (pieces, value))
                    break
        if made:
            road = "refill and take-out" if len(made) > 1 else "refill" if made[0][0] != "-" else "take-out"
            self.took(road + (" after a killed cash-box call" if after_a_closing else ""), ", ".join(made))

    def move_part_of_a_call(self, interrupted):
        """Pieces worth part of what a call the kill cut off asked, never all of it, put into the
        change or taken out of it: the call's way or the other. True when moved."""
        asking = [(operation, amount) for _, operation, amount, _ in interrupted if amount]
        if not asking:
            return False
        operation, amount = self.random.choice(asking)
        values = [value for value in PART_PIECES if value < abs(amount)]
        if not values:
            return False
        value = self.random.choice(values)
        pieces = self.random.randint(1, min(MOST_PART_PIECES, (abs(amount) - 1) // value)) * self.random.choice((1, -1))
        if not self.may_move_by_hand(interrupted, value, pieces):
            return False
        self.move_pieces_by_hand(value, pieces)
        its_way = (pieces < 0) == self.pays_out(operation, amount)
        self.took("part of a killed call's amount moved by hand, " + ("its way" if its_way else "the other way"),
                  "%d x %d of %s %d" % (pieces, value, operation, amount))
        return True

    def move_pieces_by_hand(self, value, pieces, cash_box=False):
        move_out_of_band(self.stock, value, pieces, cash_box=cash_box)
        self.down_moves.append(value * pieces)

    def note_the_moves_by_hand(self):
        """What was moved by hand while the program was down, as one move: where the ledger and the
        day log stood, and the calls the kill left unread after them, among whose holdings it falls."""
        if self.down_moves:
            ledger = read_ledger(self.monitor.home / "simulated_machine" / "ledger")
            self.by_hand.append(HandMove(sum(self.down_moves), ledger[-1].number if ledger else 0,
                                         len(self.monitor.day_log()), self.cut_off))
        self.down_moves = []

    def take_out_after_a_call_that_never_ran(self, interrupted):
        """After a cash-box call the kill cut off before the machine moved anything, now and then a
        take-out by hand that looks like its handover, or part of it: coins out of the change, or
        notes out of the cash box. The program must not take it for the call, which it cannot tell
        of: the user's word (word_at_the_register) says the call handed nothing over. True when
        taken."""
        never_ran = [call_id for call_id, operation, _, before in interrupted
                     if operation in CASH_BOX_CALLS and before and self.paid_in_call.get(call_id) == 0 and
                     holdings_levels(before) == stock_levels(self.stock)]
        if not never_ran or self.random.random() >= NEVER_RAN_TAKE_OUT_CHANCE:
            return False
        levels = stock_levels(self.stock)
        notes = [value for value, (_, cash_box) in levels.items() if value > LARGEST_COIN and cash_box > 0]
        coins = [value for value, (change, _) in levels.items() if value <= LARGEST_COIN and change >= 5 and value >= 50]
        if notes and (not coins or self.random.random() < 0.5):
            value = self.random.choice(notes)
            pieces = -self.random.randint(1, levels[value][1])
            self.move_pieces_by_hand(value, pieces, cash_box=True)
        elif coins:
            value = self.random.choice(coins)
            pieces = -self.random.randint(1, 5)
            self.move_pieces_by_hand(value, pieces)
        else:
            return False
        self.took("take-out after a cash-box call that never ran", "%d x %d" % (-pieces, value))
        return True

    def may_move_by_hand(self, interrupted, value, pieces):
        levels = stock_levels(self.stock)
        change, cash_box = levels[value]
        if change + pieces < 0:
            return False
        levels[value] = (change + pieces, cash_box)
        return not any(before and could_be_the_call(operation, amount, *move_between(holdings_levels(before), levels))
                       for _, operation, amount, before in interrupted)

    def hold_database(self, seconds=LOCK_SECONDS):
        """Another program's write lock on the database (a backup, a report) from now on for
        `seconds`; the thread that holds it."""
        taken = threading.Event()

        def hold():
            with closing(sqlite3.connect(self.monitor.home / "Tessivan2.mdb", isolation_level=None,
                                         timeout=30)) as database:
                database.execute("BEGIN IMMEDIATE")
                taken.set()
                time.sleep(seconds)
                database.execute("COMMIT")

        holder = threading.Thread(target=hold, daemon=True)
        holder.start()
        taken.wait(30)
        self.took("database locked")
        return holder

    # The cashier.

    def took(self, road, detail=""):
        self.roads[road] += 1
        self.note(road + (": " + detail if detail else ""))

    def note(self, what):
        if self.trace:
            print("soak %.1f: %s" % (time.monotonic(), what), flush=True)

    def click(self, x, y):
        self.note("click %d,%d" % (x, y))
        self.point(x, y)
        xdotool("click", "1")

    @staticmethod
    def point(x, y):
        # Not "mousemove --sync": it waits for a move that never comes when the pointer is there.
        xdotool("mousemove", x, y)
        time.sleep(0.05)

    def main_window_id(self):
        """The main window once shown: the wide window that stands for no other (dialogs and
        messages are transient for the window they belong to)."""
        for window, (_, _, width, _) in self.monitor.windows().items():
            transient = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True,
                                       text=True, timeout=30).stdout
            if width > 1000 and "not found" in transient:
                return window
        return None

    def dialogs(self):
        """The windows above the main one, the one in front last."""
        if self.main_id is None:
            self.main_id = self.main_window_id()
        stacked = self.stacking()
        shown = [window for window in self.monitor.windows() if window != self.main_id]
        return sorted(shown, key=lambda window: stacked.index(window) if window in stacked else len(stacked))

    @staticmethod
    def stacking():
        """The shown windows' ids, the one in front last."""
        display = XDisplay()
        try:
            return [str(window) for window in display.stacked()]
        finally:
            display.close()

    def handle_windows(self):
        """Does something at random in each window above the main one until none is left; false
        when one stays."""
        for _ in range(DIALOG_TRIES):
            if not self.monitor.alive():
                return True
            dialogs = self.dialogs()
            if not dialogs:
                return True
            x, y, width, height = self.monitor.windows().get(dialogs[-1], (0, 0, 0, 0))
            if width:
                self.act_in_window(x, y, width, height)
            time.sleep(self.random.uniform(0.1, 0.5))
        print("soak: windows %s stayed open after %d tries" % (self.stacked_windows(), DIALOG_TRIES), flush=True)
        if self.debug:
            Path(self.debug).mkdir(parents=True, exist_ok=True)
            display = XDisplay()
            try:
                display.save_screen("%s/stuck-%d.png" % (self.debug, time.time()))
            finally:
                display.close()
        return False

    def act_in_window(self, x, y, width, height):
        choose = self.random
        action = choose.random()
        self.note("in the window at %d,%d %dx%d: %.2f" % (x, y, width, height, action))
        self.point(x + width // 2, y + min(10, height // 2))
        if action < 0.35:
            xdotool("key", "Return")
        elif action < 0.55:
            xdotool("type", "--delay", "20", str(choose.choice((1, 5, 20, 250, 1000, 1250))))
            xdotool("key", "Return")
        elif action < 0.7:
            xdotool("type", "--delay", "20", choose.choice(("Cliente", "Proveedor", "Cambio")))
            xdotool("key", "Return")
        elif action < 0.8:
            xdotool("key", "Escape")
        elif action < 0.9:
            self.close_window(x, y, width)
        else:
            right = width - RESEND_FROM_RIGHT - 45 if width > REGISTER_MIN_WIDTH else width - 5
            self.click(x + choose.randint(5, max(5, right)), y + choose.randint(5, max(5, height - 5)))

    def close_window(self, x, y, width):
        """A dialog's close button: a question closed so has no answer."""
        self.click(x + width - 30, y + 27)

    def stacked_windows(self):
        """The program's shown windows with their places, the one in front last."""
        windows = self.monitor.windows()
        return ["%s %r" % (window, windows[window]) for window in self.stacking() if window in windows]

    def wait_handling_windows(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            if not self.monitor.alive() and not self.ended_by_a_close_asked():
                self.fail("tessivane ended while waiting for %s" % what)
            if self.dialogs():
                self.handle_windows()
            time.sleep(0.2)
        self.fail("%s did not come within %d s" % (what, timeout))

    def new_window(self, shown, seconds=NEW_WINDOW_SECONDS):
        """The first window that comes above the main one besides `shown`: (id, geometry), or
        nothing when none comes within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.monitor.alive():
            windows = self.monitor.windows()
            for window, geometry in windows.items():
                if window != self.main_id and window not in shown:
                    return window, geometry
            time.sleep(0.1)
        return None

    def type_into(self, geometry, text):
        """Clicks the text prompt's or the keypad's box, types `text` over what it shows and enters
        it: the box selects its text once it has the focus, a moment after the click, and the keys
        wait for that as a person's would."""
        x, y, width, height = geometry
        box = y + height - KEYPAD_INPUT_FROM_BOTTOM if width == KEYPAD_WIDTH else y + INPUT_FROM_TOP
        self.click(x + width // 2, box)
        time.sleep(FOCUS_SECONDS)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", "--", text)  # a negative amount is no option
        xdotool("key", "Return")

    def type_the_word(self, keypad, amount):
        """Types the word on the keypad (id, geometry), once more over the whole box when the first
        keys came before the box had selected what it showed (the word then reads as no amount); a
        keypad that still did not take it is left by its close button, without an amount, for no
        random hand may give another. True when it took the word."""
        for _ in range(2):
            self.type_into(keypad[1], amount_text(amount))
            deadline = time.monotonic() + NEW_WINDOW_SECONDS / 2
            while keypad[0] in self.monitor.windows() and time.monotonic() < deadline:
                time.sleep(0.1)
            if keypad[0] not in self.monitor.windows():
                return True
        self.note("the keypad did not take the word %d; left without it" % amount)
        self.close_window(*keypad[1][:3])
        return False

    def act(self):
        """One thing a cashier does on the main window."""
        geometry = self.monitor.windows().get(self.main_id)
        if not geometry:
            return
        x, y, width, height = geometry
        choose = self.random
        action = choose.random()
        if action < 0.28:
            send = choose.random() < 0.7
            index = choose.randint(0, 7)
            # A random click never answers the question of an order that waits for a word: only
            # the cashier who knows what the customer paid does (answer_a_waiting_order).
            if not (send and self.near_an_order_awaiting_a_word(index)):
                column = width - SEND_COLUMN_FROM_RIGHT if send else CANCEL_COLUMN_FROM_LEFT
                self.click(x + column, self.row(y, index))
        elif action < 0.46:
            name, left = choose.choice(list(FOOTER_FROM_LEFT.items()) + [
                (name, width - right) for name, right in FOOTER_FROM_RIGHT.items()])
            self.click(x + left, y + height - FOOTER_FROM_BOTTOM)
            if name == "Agrupar cobros":  # a few orders picked, then charged together
                for _ in range(choose.randint(1, 3)):
                    self.click(x + width // 2, self.row(y, choose.randint(0, 7)))
                self.click(x + left, y + height - FOOTER_FROM_BOTTOM)
        elif action < 0.55:
            self.working_mode(choose.choice(("AUTO", "AUTO", "AUTO", "AUTO", "MANUAL", "SEMI")))
        elif action < 0.6 or not self.connected():
            self.click(x + 30, y + 30)  # "Desconectar" / "Conectar": a cashier connects again soon
        elif action < 0.72:
            self.scan()
        elif action < 0.97:
            self.take_the_next_road()
        else:
            self.close_and_start()

    @staticmethod
    def row(top, index):
        """The height of the queue's row `index` (from 0 at the top), the window's top at `top`."""
        return top + FIRST_ROW_FROM_TOP + ROW_HEIGHT * index

    def connected(self):
        log = self.monitor.day_log()
        return log.rfind("CONECTARMORVA_CONNECT_OK") > log.rfind("DESCONECTARMORVA_DISCONNECT_OK")

    def scan(self):
        """A ticket of a new code, or one scanned before."""
        self.note("scan")
        if self.scanned and self.random.random() < 0.3:
            number = self.random.randint(1, self.scanned)
        else:
            self.scanned += 1
            number = self.scanned
        amount = 100 + number * 7 % 9000
        self.scanned_sales["S%05d" % number] = amount
        # A barcode reader types into the barcode field, which holds the keyboard.
        geometry = self.monitor.windows().get(self.main_id)
        if geometry:
            self.point(geometry[0] + geometry[2] // 2, geometry[1] + geometry[3] // 2)
            xdotool("type", "--delay", "20", "S%05d%06d7" % (number, amount))
            xdotool("key", "Return")

    # The rush after a start.

    def rush_after_start(self):
        """For a few seconds right after a start, the cashier's hands at random (RUSH_ACTIONS),
        quick as a busy cashier's, while the tills' orders are charged: a close asked that comes
        while a box is open or a charge is being booked, Return on whatever box is up (a close's
        question among them), Enviar on a row a pass may have just charged, an empty scan's box.
        A close accepted ends the program as a close does; it starts again and the rush ends."""
        end = time.monotonic() + self.random.uniform(2, self.rush)
        self.took("rush after a start")
        names = [name for name, _ in RUSH_ACTIONS]
        weights = [weight for _, weight in RUSH_ACTIONS]
        while time.monotonic() < end:
            if not self.monitor.alive():
                if not self.ended_by_a_close_asked():
                    self.fail("tessivane ended in a rush after a start")
                return
            action = self.random.choices(names, weights)[0]
            self.note("rush: " + action)
            self.rush_action(action)
            time.sleep(self.random.uniform(*RUSH_PAUSES))

    def rush_action(self, action):
        geometry = self.monitor.windows().get(self.main_id)
        if not geometry:
            return
        x, y, width, height = geometry
        self.close_asked = self.close_asked or "close" in action
        if action == "close asked":
            self.click(x + width - CLOSE_BUTTON_FROM_RIGHT[0], y + CLOSE_BUTTON_FROM_RIGHT[1])
        elif action == "window manager's close":
            send_delete_window(self.main_id)
        elif action == "Return on a box":
            dialogs = self.dialogs()
            box = self.monitor.windows().get(dialogs[-1]) if dialogs else None
            if box:
                self.point(box[0] + box[2] // 2, box[1] + 10)
                xdotool("key", "Return")
        elif action == "Enviar":
            index = self.random.randint(0, 4)
            if not self.near_an_order_awaiting_a_word(index):
                self.click(x + width - SEND_COLUMN_FROM_RIGHT, self.row(y, index))
        elif action == "empty scan":
            self.point(x + width // 2, y + height // 2)
            xdotool("key", "Return")
        else:
            self.scan()

    def ended_by_a_close_asked(self):
        """The program ended with status 0 since the rush asked it to close (a close kept until a
        call was over, its question answered by a Return on whatever box was up): a close, and a
        new start."""
        if not self.close_asked or self.monitor.process.poll() != 0:
            return False
        self.closed()
        self.start()
        return True

    # The queue as the grid shows it: the orders by queue id, top row first.

    def queued(self):
        return [queue_id for (queue_id,) in self.monitor.query("SELECT idQZ FROM Cola ORDER BY idQZ")]

    def orders_of(self, condition):
        """The queued orders that a journaled queue charge meeting `condition` serves."""
        served = set()
        for queue_id, reference in self.monitor.query(
                "SELECT queueId, coalesce(reference, '') FROM MachineJournal WHERE operation IN (?, ?) AND " +
                condition, *QUEUE_CHARGES):
            served.update(int(part) for part in reference.split(",") if part)
            served.add(queue_id)
        return [queue_id for queue_id in self.queued() if queue_id in served]

    def near_an_order_awaiting_a_word(self, index):
        """Row `index`, or one an order charged meanwhile can bring up to it, holds an order that
        waits for a word, or may come to wait for one as a start settles its call: Enviar on it
        asks what the customer paid."""
        waiting = set(self.orders_of(AWAITING_WORD)) | set(self.orders_of(UNSETTLED))
        return any(queue_id in waiting for queue_id in self.queued()[index:index + 3])

    def quiet_queue(self):
        """The queue left to the cashier (MANUAL) and its rows still, the windows a start or a
        kill's settling left above them dealt with (and those of a charge that was under way):
        no charge under way and the grid at its top; false when that does not come."""
        for _ in range(3):
            geometry = self.main_window_alone()
            if not geometry:
                return False
            x, y, width, _ = geometry
            self.working_mode("MANUAL")
            deadline = time.monotonic() + 10
            while self.calling() and time.monotonic() < deadline:
                time.sleep(0.1)
            for _ in range(2):
                self.click(x + width - PAGE_BUTTONS_FROM_RIGHT, y + PAGE_UP_FROM_TOP)
            time.sleep(0.3)
            if not self.calling() and not self.dialogs():
                return True
        return False

    def working_mode(self, mode):
        x, y, _, _ = self.monitor.windows().get(self.main_id, (0, 0, 0, 0))
        self.click(x + MODE_BUTTONS_FROM_LEFT[mode], y + MODE_BUTTONS_FROM_TOP)

    def click_on_order(self, queue_id, send, pages=0):
        """Clicks the order's "Enviar" (`send`) or "Anular", when its row shows on the grid's first
        page, or after up to `pages` page buttons down (on a page the queue fills whole: where
        the grid stops on its last page is the toolkit's), the grid at its top; false when it does
        not."""
        queued = self.queued()
        geometry = self.monitor.windows().get(self.main_id)
        if not geometry or queue_id not in queued:
            return False
        page, row = divmod(queued.index(queue_id), ROWS_ON_A_PAGE)
        if page > pages or (page and len(queued) <= (page + 1) * ROWS_ON_A_PAGE):
            return False
        x, y, width, height = geometry
        with self.tills_held():
            for turned in range(page):
                if not self.page_down(geometry):
                    self.back_to_the_first_page(turned)
                    return False
            self.click(x + (width - SEND_COLUMN_FROM_RIGHT if send else CANCEL_COLUMN_FROM_LEFT), self.row(y, row))
        self.pages_turned = page
        return True

    @contextlib.contextmanager
    def tills_held(self):
        """The tills wait meanwhile, their requests under way answered: each new order loads the
        queue's grid again, at its top."""
        with self.lock:
            self.held = True
            self.lock.wait_for(lambda: self.in_flight == 0, TILL_REPLY_SECONDS)
        try:
            yield
        finally:
            with self.lock:
                self.held = False
                self.lock.notify_all()

    def page_down(self, geometry):
        """The queue's page button down, until the grid's first row shows another order (a click
        the window took while it was busy does nothing); false when it does not."""
        x, y, width, height = geometry
        first_row = (x + width // 3, self.row(y, 0) - ROW_HEIGHT // 3, width // 3, ROW_HEIGHT * 2 // 3)
        display = XDisplay()
        try:
            shown = display.region(*first_row)
            for _ in range(3):
                self.click(x + width - PAGE_BUTTONS_FROM_RIGHT, y + height - PAGE_DOWN_FROM_BOTTOM)
                deadline = time.monotonic() + 3
                while time.monotonic() < deadline:
                    if display.region(*first_row) != shown:
                        return True
                    time.sleep(0.1)
        finally:
            display.close()
        return False

    def back_to_the_first_page(self, pages):
        """The queue's grid at its top again (where random clicks and the rows they avoid are
        counted from), `pages` down from it."""
        x, y, width, _ = self.monitor.windows().get(self.main_id, (0, 0, 0, 0))
        for _ in range(pages):
            self.click(x + width - PAGE_BUTTONS_FROM_RIGHT, y + PAGE_UP_FROM_TOP)

    # The roads around a charge, taken in turn so that a short run takes each.

    def take_the_next_road(self):
        roads = (self.charge_a_long_group, self.carrier_order, self.closing_killed_before_its_call,
                 self.operation_cut_off_midway, self.answer_a_waiting_order, self.resend_from_the_register,
                 self.close_while_a_word_waits, self.take_incidents_off_the_list, self.group_with_a_refund_last,
                 self.close_the_period, self.operation_killed, self.word_at_the_register,
                 self.pay_the_change_owed, self.cancel_an_order_under_recovery, self.operation_killed,
                 self.resend_from_the_register, self.reconnect_under_a_lock, self.told_move_while_readings_fail,
                 self.closing_killed_once_its_call_returned)
        roads[self.road_turn % len(roads)]()
        self.road_turn += 1

    def charge_a_long_group(self):
        """"Agrupar cobros" over the orders of two pages of the queue, charged together: a list
        of queue ids longer than any short text keeps (the queue's ids run to nine digits)."""
        queued = self.queued()
        if len(queued) <= 2 * ROWS_ON_A_PAGE or not self.quiet_queue():
            return
        refused = set(self.orders_of(UNSETTLED)) | set(self.orders_of(AWAITING_WORD)) | {
            queue_id for (queue_id,) in self.monitor.query("SELECT idQZ FROM Cola WHERE manual <> 0")}
        queued = self.queued()
        x, y, width, height = self.monitor.windows().get(self.main_id, (0, 0, 0, 0))
        group_button = (x + FOOTER_FROM_LEFT["Agrupar cobros"], y + height - FOOTER_FROM_BOTTOM)
        self.click(*group_button)
        time.sleep(0.5)
        for page in range(2):
            for index, queue_id in enumerate(queued[page * ROWS_ON_A_PAGE:(page + 1) * ROWS_ON_A_PAGE]):
                if queue_id not in refused:
                    self.click(x + width // 2, self.row(y, index))
            if page == 0:
                self.click(x + width - PAGE_BUTTONS_FROM_RIGHT, y + height - PAGE_DOWN_FROM_BOTTOM)
                time.sleep(0.3)
        moved = len(self.monitor.ledger())
        self.click(*group_button)
        self.took("long grouped charge")
        if self.random.random() < 0.5:
            self.kill_at_a_moment(self.random.choice(("during a call", "after the money moved")), moved)
        else:
            self.working_mode("AUTO")

    def answer_a_waiting_order(self, call_id=None):
        """Enviar on an order whose interrupted call the machine could not tell of (that of
        journal row `call_id` when given), and the word on what the customer paid in it, as the
        ledger line of the call the kill cut off says: the whole amount ("Aceptar"), or "Cancelar"
        and on the keypads what the customer paid and what the machine gave back (of a refund, what
        it paid out, on one keypad); change owed is confirmed, and its payout made, on purpose. Now
        and then Return on every box comes first (return_on_the_word). The queue is still
        meanwhile, so the row clicked is the order's and the question is its call's. True when the
        word was given."""
        known = []
        for untold, operation, asked in self.monitor.query("SELECT id, operation, amount FROM MachineJournal WHERE %s "
                                                           "AND operation IN (?, ?)" % AWAITING_WORD, *QUEUE_CHARGES):
            if untold in self.moved_in_call and asked and call_id in (None, untold):
                took_in, paid_out = self.moved_in_call[untold]
                if asked > 0:
                    known.append((untold, operation, asked, took_in - paid_out, (took_in, paid_out)))
                elif 0 <= paid_out - took_in <= -asked:
                    known.append((untold, operation, asked, paid_out - took_in, (paid_out - took_in,)))
        if not known or not self.quiet_queue():
            return False
        untold, operation, asked, moved, parts = self.random.choice(known)
        # the order's latest untold call is the one its question asks about
        orders = [queue_id for queue_id in self.orders_of("id = %d" % untold)
                  if queue_id not in self.orders_of("%s AND id > %d" % (AWAITING_WORD, untold))]
        question = self.enviar_on_a_waiting_order(orders[0]) if orders else None
        given = False
        if question and self.random.random() < RETURN_CHANCE:
            given = not self.return_on_the_word(question, untold, operation, asked, "at Enviar")
            question = None if given else self.enviar_on_a_waiting_order(orders[0])
        if question:
            shown, question = question
            given = self.say_the_word(shown, question, True, None if moved == abs(asked) else parts)
            if given:
                self.took("word given" + (", change owed" if asked > 0 and moved > asked else ""),
                          "the machine moved %r of %d in journal row %d" % (parts, asked, untold))
        if given and call_id is None:
            self.working_mode("AUTO")
        return given

    def enviar_on_a_waiting_order(self, queue_id):
        """Enviar on the queued order: the windows shown before, and the first window it brought
        (the word's question), or nothing."""
        shown = set(self.monitor.windows())
        if not self.click_on_order(queue_id, send=True):
            return None
        question = self.new_window(shown)
        return (shown, question) if question else None

    def return_on_the_word(self, asked, call_id, operation, amount, where):
        """Return alone on the first window of the word on the call of journal row `call_id` (`asked`:
        the windows shown before it, and it) and on each that comes after it, as a hurried hand
        answers: the question, each keypad (a count's too), the gap and change-owed questions, the
        box ahead of a payout, "Pago del cambio debido". It may take only the whole call,
        where the machine's figures show it, or nothing: nothing moves at the machine, nothing is
        listed as moved by hand, and what is booked is what the ledger line moved, the whole amount
        asked. True when the word still waits."""
        shown, first = asked
        last = self.monitor.query("SELECT coalesce(max(id), 0) FROM MachineJournal")[0][0]
        self.return_on_each_window(shown)
        kind = "a cash box's count" if operation in CASH_BOX_CALLS else "a word"
        self.took("Return on every box of %s %s" % (kind, where),
                  "journal row %d (%s %d)" % (call_id, operation, amount))
        made = self.calls_for(self.orders_charged_by(call_id), last)
        if made:
            self.problems.append("Return on every box of the word on journal row %d (%s %d) %s made machine calls for "
                                 "its orders: %r" % (call_id, operation, amount, where, made))
        recovery, booked = self.monitor.query("SELECT coalesce(recovery, ''), coalesce(booked, '') FROM MachineJournal "
                                              "WHERE id = ?", call_id)[0]
        if recovery in ("unexplained", "unknown"):
            return True
        rows = self.monitor.query("SELECT id1, coalesce(cobrado, 0) - coalesce(devuelto, 0) FROM Procesados WHERE "
                                  "idQZ IN (SELECT value FROM json_each('[' || ? || ']'))", booked)
        net = sum(row_net for _, row_net in rows)
        by_hand = any(id1 == "MOVIDO_A_MANO" for id1, _ in rows)
        took_in, paid_out = self.moved_in_call[call_id]
        whole = -abs(amount) if self.pays_out(operation, amount) else abs(amount)
        if by_hand or net != took_in - paid_out or (amount and net != whole):
            self.problems.append("Return on every box of the word on journal row %d (%s %d) %s booked %d%s; the "
                                 "machine moved %d in and %d out" % (call_id, operation, amount, where, net,
                                                                    " and listed a move by hand" if by_hand else "",
                                                                    took_in, paid_out))
        return False

    def orders_charged_by(self, call_id):
        """The queue ids of the orders the call of journal row `call_id` charged: its own, or a grouped
        charge's list."""
        operation, queue_id, reference = self.monitor.query(
            "SELECT operation, coalesce(queueId, 0), coalesce(reference, '') FROM MachineJournal WHERE id = ?",
            call_id)[0]
        return {int(part) for part in reference.split(",") if part} if operation == "AGR_MAN" else {queue_id} - {0}

    def calls_for(self, orders, after):
        """The machine calls journaled after row `after` that charge one of `orders`, alone or in a
        group: (id, operation, amount, paidIn, paidOut) each."""
        return [(call_id, operation, amount, paid_in, paid_out)
                for call_id, operation, amount, paid_in, paid_out, queue_id, reference in self.monitor.query(
                    "SELECT id, operation, amount, coalesce(paidIn, 0), coalesce(paidOut, 0), coalesce(queueId, 0), "
                    "coalesce(reference, '') FROM MachineJournal WHERE id > ?", after)
                if queue_id in orders or (operation == "AGR_MAN" and
                                          orders & {int(part) for part in reference.split(",") if part})]

    def return_on_each_window(self, shown):
        """Return on the window in front among those not in `shown`, again and again, until none is
        left and none comes: a key that meets a window before it takes the keyboard is lost, and
        is pressed again."""
        for _ in range(DIALOG_TRIES):
            if not self.new_window(shown):
                return
            front = [window for window in self.dialogs() if window not in shown]
            geometry = self.monitor.windows().get(front[-1]) if front else None
            if geometry:
                self.point(geometry[0] + geometry[2] // 2, geometry[1] + 10)
                xdotool("key", "Return")
            time.sleep(0.5)
        self.problems.append("windows %s stayed open under Return" % self.stacked_windows())

    def cancel_an_order_under_recovery(self):
        """Anular on an order whose charge a death cut off and is not settled yet, or waits for a
        word on what the customer paid: the program must refuse it, before it asks a cause; one is
        typed should it ask, the order settled meanwhile."""
        orders = self.orders_of(UNSETTLED) + self.orders_of(AWAITING_WORD)
        if not orders:
            return
        shown = set(self.monitor.windows())
        if not self.click_on_order(self.random.choice(orders), send=False):
            return
        prompt = self.new_window(shown)
        if prompt and prompt[1][2] == TEXT_PROMPT_WIDTH:
            self.type_into(prompt[1], "Cliente")
        self.took("Anular under recovery")

    def operation_killed(self):
        """A cashier's operation on the machine (a manual charge, a payout, change given or added)
        with its prompts filled in, then kill -9 while the machine works on it."""
        name = self.random.choice(("Cobro Manual", "Pago", "Dar Cambio", "Añadir Cambio"))
        amount = self.random.choice((500, 1000, 2000, 3550)) if name == "Pago" else self.random.randint(100, 9999)
        moved = len(self.monitor.ledger())
        if not self.ask_for_an_operation(name, amount):
            return
        deadline = time.monotonic() + 5
        while not self.calling() and time.monotonic() < deadline:
            time.sleep(0.02)
        if self.calling():
            self.took(name + " killed")
            self.kill_at_a_moment(self.random.choice(("during a call", "after the money moved")), moved)

    def close_the_period(self, may_kill=True):
        """"Caja", "Cierre Niveles Óptimos" and its question accepted: the cash box handed over and
        the period closed, now and then killed while the machine hands the cash box over. True
        when the closing was asked for."""
        moved = len(self.monitor.ledger())
        box = self.ask_for_the_closing()
        if not box:
            return False
        self.took("closing")
        if may_kill and self.random.random() < 0.5:
            self.kill_at_a_moment(self.random.choice(("during a call", "after the money moved")), moved)
        return True

    def ask_for_the_closing(self):
        """"Caja", "Cierre Niveles Óptimos" and Enter on the window that comes (its question, or
        the message that it cannot be made): the cash box's window, or nothing when a window
        did not come."""
        box = self.open_from_the_footer("Caja")
        if not box or box[1][2] != CASH_BOX_WIDTH:
            return None
        return box if self.closing_asked_in(box) else None

    def closing_asked_in(self, box):
        """"Cierre Niveles Óptimos" in the open cash box's window and Enter on the window that comes;
        false when none came."""
        box_x, box_y, _, box_height = box[1]
        shown = set(self.monitor.windows()) | {box[0]}
        self.click(box_x + CLOSING_FROM_LEFT, box_y + box_height - CLOSING_FROM_BOTTOM)
        question = self.new_window(shown)
        if not question:
            return False
        self.point(question[1][0] + question[1][2] // 2, question[1][1] + 10)
        xdotool("key", "Return")
        return True

    def closing_killed_before_its_call(self):
        """A closing killed while its call waits to start at the machine, which then never moves
        anything: after it, a take-out by hand that looks like part of its handover, which the
        program must not book as one (take_out_after_a_call_that_never_ran), and now and then the
        word at once. The call is the next start's first of its kind: that start leaves the queue
        to the cashier."""
        self.kill_and_start(first_calls=["CashBoxControl ok delay_ms=4000"], mode="MANUAL")
        self.set_start_mode(self.start_mode)
        moved = len(self.monitor.ledger())
        if not self.ask_for_the_closing():
            return
        deadline = time.monotonic() + 5
        while not self.calling() and time.monotonic() < deadline:
            time.sleep(0.02)
        if not self.calling():
            return
        self.took("closing killed before its call")
        self.kill_at_a_moment("during a call", moved)
        if self.random.random() < 0.5:
            self.word_at_the_register()

    def told_move_while_readings_fail(self):
        """A move by hand told at the start, after which every reading of the machine fails, through
        a normal close and its exit: the next start must not tell it again. The kill comes while
        nothing waits to be settled, so the connection's check is the start's first reading; that
        start leaves the queue to the cashier."""
        if not self.quiet_queue() or self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state <> "
                                                        "'resolved'")[0][0]:
            return
        self.kill_and_start(mode="MANUAL", readings=TOLD_THEN_UNREAD)
        self.set_start_mode(self.start_mode)
        self.took("readings failing after a move by hand was told")
        self.close_and_start()
        self.working_mode("AUTO")

    def closing_killed_once_its_call_returned(self):
        """Closings while the machine answers its readings slowly and now and then fails one, the one
        the journal keeps before the call among them: the first whose call returned without that
        reading (the last tried, when none did) is killed before it is booked, and money moved by
        hand: the next start books the closing from what its call reported, and the money moved
        after the call stays out of the closed period. The readings are those of a start that
        leaves the queue to the cashier."""
        readings = ["GetLevels %s delay_ms=%d" % (
            "error code=5 text=Ocupada" if self.random.random() < UNSTEADY_FAILURES else "ok", UNSTEADY_DELAY_MS)
            for _ in range(UNSTEADY_READINGS)]
        self.kill_and_start(mode="MANUAL", readings=readings)
        self.set_start_mode(self.start_mode)
        for tried in range(1, CLOSINGS_TRIED + 1):
            last = self.monitor.query("SELECT coalesce(max(id), 0) FROM MachineJournal")[0][0]
            box = self.ask_for_the_closing()
            closing = self.wait_for(lambda: self.monitor.query(
                "SELECT id, holdingsBefore IS NULL FROM MachineJournal WHERE id > ? AND operation = 'ARQUEOCAJA'",
                last)) if box else None
            if closing and (closing[0][1] or tried == CLOSINGS_TRIED) and self.returned(closing[0][0]):
                self.took("closing killed once its call returned" +
                          (", the machine unread before it" if closing[0][1] else ""))
                self.kill_and_start()
                break
            if closing:
                self.wait_for(lambda: self.settled_up_to(closing[0][0]))
            if box:  # a closing leaves its buttons off until the window is opened again
                self.return_on_each_window({self.main_id, box[0]})
                self.leave_the_register(box)
        self.working_mode("AUTO")

    def returned(self, call_id):
        """Whether the call returned and waits to be booked, once it is no longer under way."""
        states = self.wait_for(lambda: self.monitor.query(
            "SELECT state FROM MachineJournal WHERE id = ? AND state <> 'calling'", call_id))
        return states == [("returned",)]

    def wait_for(self, found, seconds=NEW_WINDOW_SECONDS):
        """What `found` finds, as soon as it finds anything, or nothing within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.monitor.alive():
            rows = found()
            if rows:
                return rows
            time.sleep(0.02)
        return None

    def close_while_a_word_waits(self):
        """A closing while money the machine moved waits for a word on it: refused, with a line in
        the day log and no handover; then the word given where it is asked, and the closing made.
        The auditor finds the money in the period it moved in."""
        waiting = "SELECT count(*) FROM MachineJournal WHERE " + AWAITING_WORD
        if not self.monitor.query(waiting)[0][0]:
            return
        closings = self.monitor.query("SELECT count(*) FROM Cierres")[0][0]
        handovers = self.handovers()
        refusals = self.monitor.day_log().count("CIERRE_NO_REALIZADO")
        box = self.ask_for_the_closing()
        if not box:
            return
        self.took("closing refused while a word waits")
        try:
            self.wait_handling_windows(lambda: self.monitor.day_log().count("CIERRE_NO_REALIZADO") > refusals, 30,
                                       "the day log's line of a closing refused while a word waits")
        except AssertionError as problem:
            self.problems.append(str(problem))
        if self.monitor.query("SELECT count(*) FROM Cierres")[0][0] != closings or self.handovers() != handovers:
            self.problems.append("a closing went ahead while money awaited a word")
        self.handle_windows()
        self.answer_a_waiting_order()
        self.word_at_the_register()
        if not self.monitor.query(waiting)[0][0] and self.close_the_period(may_kill=False):
            self.took("closing once the word was given")

    def handovers(self):
        return sum(1 for line in self.monitor.ledger() if line[0] == "CashBoxControl")

    def operation_cut_off_midway(self):
        """A manual payout, a manual charge or a payment whose call moves part of its amount and
        fails, killed once the money moved: no reading tells what moved, so the incident holds the
        figures and, now and then at once, a user says what moved at the incidents register. The
        call is the next start's first of its kind: that start leaves the queue to the cashier."""
        name, amount, line = self.random.choice(CUT_OFF_MIDWAY)
        self.note("a start whose machine's first call of the kind of %s %d does: %s" % (name, amount, line))
        self.kill_and_start(first_calls=[line + " delay_ms=200 reply_delay_ms=5000"], mode="MANUAL")
        self.set_start_mode(self.start_mode)
        moved = len(self.monitor.ledger())
        if self.ask_for_an_operation(name, amount):
            self.took(name + (" payout" if amount < 0 else "") + " cut off midway")
            self.kill_at_a_moment("after the money moved", moved)
            if self.random.random() < 0.5:
                self.word_at_the_register()
        else:
            self.kill_and_start()  # no charge of an order may meet the machine's line

    # Change owed: carried by an order of the program's own, or resting on a group's last order.

    def carrier_order(self):
        """A cashier's manual charge paid with a note beyond its amount, the link lost before the
        change came, killed: at the incidents register the word says what the ledger line took
        (the note, nothing back), the change owed is confirmed on purpose, and an order of the
        program's own carries it; Enviar on that order pays it out, now and then failing first
        (nothing paid, or part), when the register must refuse to send its incidents back. Each
        manual charge of this road has a concept of its own, which its carrier's ID2 keeps. The
        call is the next start's first of its kind: the starts of the road leave the queue to the
        cashier."""
        self.left_to_the_cashier(self.carry_the_change_owed)

    def left_to_the_cashier(self, road):
        """`road` with the program's starts leaving the queue to the cashier (MANUAL), then the
        start's mode as it was and the queue sent by itself."""
        try:
            road()
        finally:
            self.set_start_mode(self.start_mode)
        self.working_mode("AUTO")

    def carry_the_change_owed(self):
        note = 5000
        self.concepts += 1
        concept = "Cambio%d" % self.concepts
        amount = self.random.choice((1200, 2350, 4100))
        self.kill_and_start(first_calls=[NOTE_AND_NO_CHANGE % note], mode="MANUAL")
        moved = len(self.monitor.ledger())
        if not self.ask_for_an_operation("Cobro Manual", amount, concept):
            self.kill_and_start()  # no charge of an order may meet the machine's line
            return
        self.kill_at_a_moment("after the money moved", moved)
        untold = self.monitor.query("SELECT id FROM MachineJournal WHERE operation = 'COBRO_MANUAL' AND reference = ? "
                                    "AND " + AWAITING_WORD, concept)
        if not untold:
            return
        self.took("manual charge paid beyond its amount, killed", "%s: %d" % (concept, amount))
        if not self.word_at_the_register(untold[0][0]):
            return
        carrier = self.monitor.query("SELECT idQZ FROM Cola WHERE terminal = 'QZ' AND id1 = 'COBRO_MANUAL' AND "
                                     "id2 = ?", concept)
        took_in, paid_out = self.moved_in_call[untold[0][0]]
        if not carrier:
            if took_in - paid_out > amount:
                self.problems.append("the change %s owes (%d) is carried by no queued order" % (
                    concept, took_in - paid_out - amount))
            return
        carrier = carrier[0][0]
        self.took("carrier order")
        if self.random.random() < 0.5:
            self.carriers_payout_failing(carrier)
        self.pay_the_change_owed(carrier)

    def carriers_payout_failing(self, carrier):
        """Enviar on the carrier, whose payout fails, having paid nothing or part; then Reenviar on
        its incident, which the register must refuse. The failure is the next start's first
        charge: that start leaves the queue to the cashier, and one more follows when the carrier's
        send did not meet it."""
        failure = self.random.choice(FAILED_PAYOUTS)
        self.kill_and_start(first_calls=[failure + " delay_ms=200"], mode="MANUAL")
        last = self.monitor.query("SELECT coalesce(max(id), 0) FROM MachineJournal")[0][0]
        self.pay_the_change_owed(carrier)
        if not self.monitor.query("SELECT 1 FROM MachineJournal WHERE id > ? AND operation = 'ENVIARQZ' AND "
                                  "queueId = ?", last, carrier):
            self.kill_and_start()  # no charge of an order may meet the machine's line
            return
        self.took("carrier's payout failed", failure)
        for (key,) in self.monitor.query("SELECT idQZ FROM Procesados WHERE idcola = ? AND idCierre = 0 AND "
                                         "estado <> 'OK'", carrier):
            self.resend_from_the_register(key)

    def group_with_a_refund_last(self):
        """Orders grouped whose last is a refund (a till's), paid with a note beyond what they owe
        together, the link lost before the change came, killed: the word at Enviar on one of them
        says what the ledger line took, the change owed is confirmed on purpose and rests on the
        group's last sale, the refund netted against the sales, and that sale's Enviar pays it out.
        The call is the next start's first of its kind: the starts of the road leave the queue to
        the cashier."""
        self.left_to_the_cashier(self.group_paid_beyond_its_amount)

    def group_paid_beyond_its_amount(self):
        note = 10000
        self.kill_and_start(first_calls=[NOTE_AND_NO_CHANGE % note], mode="MANUAL")
        group = []
        deadline = time.monotonic() + 20
        while not group and time.monotonic() < deadline:
            group = self.refund_last_group(note)
            if not group:
                time.sleep(0.5)  # the tills are adding orders
        # should no group be charged, an order's charge may meet the machine's line, as one drawn
        # for any start may do
        if not group or not self.quiet_queue():
            return
        group = self.refund_last_group(note)  # the queue may have moved meanwhile
        queued = self.queued()
        x, y, width, height = self.monitor.windows().get(self.main_id, (0, 0, 0, 0))
        if not group or not width:
            return
        group_button = (x + FOOTER_FROM_LEFT["Agrupar cobros"], y + height - FOOTER_FROM_BOTTOM)
        self.click(*group_button)
        time.sleep(0.5)
        for queue_id in group:
            self.click(x + width // 2, self.row(y, queued.index(queue_id)))
        moved = len(self.monitor.ledger())
        self.click(*group_button)
        self.kill_at_a_moment("after the money moved", moved)
        reference = ",".join(str(queue_id) for queue_id in group)
        charged = self.monitor.query("SELECT id FROM MachineJournal WHERE operation = 'AGR_MAN' AND reference = ?",
                                     reference)
        if not charged:
            return
        self.took("group with a refund last, paid beyond its amount, killed", reference)
        # the start after the kill may have taken the word already
        self.answer_a_waiting_order(charged[0][0])
        for queue_id in group:
            if self.owes_change(queue_id):
                self.took("the group's sale owes change")
                self.pay_the_change_owed(queue_id)

    def refund_last_group(self, note):
        """Orders on the queue's first page that a group may charge (none manual, none under
        recovery) whose last is a refund and whose sum a note pays beyond: their ids, or none."""
        page = self.queued()[:ROWS_ON_A_PAGE]
        refused = set(self.orders_of(UNSETTLED)) | set(self.orders_of(AWAITING_WORD))
        owed = {queue_id: amount for queue_id, amount in self.monitor.query(
            "SELECT idQZ, importe - coalesce(creditoError, 0) FROM Cola WHERE manual = 0 AND terminal <> 'QZ'")
            if queue_id in page and queue_id not in refused}
        for refund in sorted((queue_id for queue_id, amount in owed.items() if amount < 0), reverse=True):
            group, total = [], owed[refund]
            for queue_id in sorted(queue_id for queue_id, amount in owed.items() if 0 < amount and queue_id < refund):
                if total + owed[queue_id] < note:
                    group.append(queue_id)
                    total += owed[queue_id]
                if total > 0:
                    return group + [refund]
        return []

    def owes_change(self, queue_id):
        return bool(self.monitor.query("SELECT 1 FROM Cola WHERE idQZ = ? AND coalesce(creditoError, 0) > "
                                       "max(importe, 0)", queue_id))

    def pay_the_change_owed(self, queue_id=None):
        """Enviar on a queued order that owes its customer change (`queue_id` when given; a
        carrier joins the queue at its end: its page is shown once the tills' orders fill it),
        and "Aceptar" on purpose on the box ahead of the payout, which takes no Return for it (a
        carrier's send too); the machine pays the change out. A question on a word that comes instead is answered no. True when the order
        was sent."""
        waiting = set(self.orders_of(UNSETTLED)) | set(self.orders_of(AWAITING_WORD))
        owing = [order for (order,) in self.monitor.query("SELECT idQZ FROM Cola WHERE coalesce(creditoError, 0) > "
                                                          "max(importe, 0) ORDER BY idQZ")
                 if order not in waiting and queue_id in (None, order)]
        if not owing:
            return False
        order = self.random.choice(owing)
        deadline = time.monotonic() + PAGE_FILLS_SECONDS
        while self.monitor.alive() and time.monotonic() < deadline and not self.on_a_whole_page(order):
            time.sleep(0.5)
        if not self.quiet_queue():
            return False
        last = self.monitor.query("SELECT coalesce(max(id), 0) FROM MachineJournal")[0][0]
        moved = len(self.monitor.ledger())
        shown = set(self.monitor.windows())
        if not self.click_on_order(order, send=True, pages=PAGES_DOWN):
            return False
        # the order awaits no word: the box that comes is the one ahead of the payout, or a
        # carrier's failure told (a message of one button takes Return)
        box = self.new_window(shown)
        if box and self.random.random() < RETURN_CHANCE:
            self.return_on_each_window(shown)
            self.took("Return on the box ahead of a payout", "order %d" % order)
            if self.calls_for({order}, last):
                self.problems.append("Return on the box ahead of order %d's payout made machine calls for it: %r" % (
                    order, self.calls_for({order}, last)))
            self.back_to_the_first_page(self.pages_turned)
            box = self.new_window(shown) if self.click_on_order(order, send=True, pages=PAGES_DOWN) else None
        if box:
            shown.add(box[0])
            self.say_yes(box)
        self.answer_with_enter(shown)
        self.back_to_the_first_page(self.pages_turned)
        sent = bool(self.monitor.query("SELECT 1 FROM MachineJournal WHERE id > ? AND operation = 'ENVIARQZ' AND "
                                       "queueId = ?", last, order))
        if sent:
            self.took("change owed paid out" if not self.owes_change(order) else "change owed still owed",
                      "order %d, %d ledger lines" % (order, len(self.monitor.ledger()) - moved))
        return sent

    def on_a_whole_page(self, queue_id):
        queued = self.queued()
        return queue_id in queued and len(queued) > (queued.index(queue_id) // ROWS_ON_A_PAGE + 1) * ROWS_ON_A_PAGE

    # The incidents register's resend.

    def resend_from_the_register(self, incident=None):
        """Reenviar on an incident of any kind not awaiting a word, nor a count's once settled, whose
        row offers no resend (that of key `incident` when given), its question answered yes on
        purpose: the register must refuse one whose order is still queued or was charged since, or
        was cancelled owing back what it took, one that tells of change owed or is a carrier's
        payout (the carrier pays it, once), a kind of the program's own that no order repeats, a
        grouped charge, and one sent back already; what it does send back goes to the queue, whose
        charge the auditor follows to its sale."""
        left_out = self.incidents_awaiting_a_word() | {key for (key,) in self.monitor.query(
            "SELECT idQZ FROM Procesados WHERE estado = 'CONFIRMADO'")}
        listed = [key for key in self.listed_incidents()[:REGISTER_ROWS_SHOWN]
                  if key not in left_out and incident in (None, key)]
        if not listed:
            return
        refusals = {key: self.resend_refused_because(key) for key in listed}
        refused = [key for key in listed if refusals[key]]
        key = self.random.choice(refused if refused and self.random.random() < 0.6 else listed)
        register = self.open_the_quiet_register()
        if not register:
            return
        shown = set(self.monitor.windows())
        question = self.resend_clicked(register, key, shown)
        if question:
            shown.add(question[0])
            self.say_yes(question)
            self.answer_with_enter(shown)
            resent = self.monitor.query("SELECT estado FROM Procesados WHERE idQZ = ?", key)[0][0] == "REENVIADO"
            if resent and refusals[key]:
                self.problems.append("the incidents register sent incident %d back to the queue, which %s" %
                                     (key, refusals[key]))
            self.took("resend from the register " + ("taken" if resent else "refused") +
                      (": " + refusals[key] if refusals[key] else ""), "incident %d" % key)
        self.leave_the_register(register)
        if incident is None:
            self.working_mode("AUTO")

    def resend_refused_because(self, key):
        """Why the register must not send the incident back to the queue, or nothing."""
        id1, id2, terminal, estado, idcola, carries = self.monitor.query(
            "SELECT id1, coalesce(id2, ''), terminal, estado, coalesce(idcola, 0), cambioDebido FROM Procesados "
            "WHERE idQZ = ?", key)[0]
        names = (id1, id1 + "/" + id2 if id2 else id1)
        if estado == "REENVIADO":
            return "was sent back already"
        if carries:
            return "tells of change owed, or is its carrier's payout"
        if terminal == "QZ" and id1 in NEVER_RESENT:
            return "is of a kind no order repeats (%s)" % id1
        if " + " in id1:
            return "is of a grouped charge"
        if idcola and self.monitor.query("SELECT 1 FROM Cola WHERE idQZ = ?", idcola):
            return "has its order still queued"
        if idcola and self.monitor.query("SELECT 1 FROM Procesados WHERE idQZ > ? AND idcola = ? AND estado = 'OK'",
                                         key, idcola):
            return "has its order charged since"
        if idcola and self.monitor.query("SELECT 1 FROM Procesados WHERE idQZ > ? AND idcola = ? AND "
                                         "estado = 'CANCEL' AND cambioDebido <> 0", key, idcola):
            return "has its order cancelled, what it took owed back to its customer"
        if terminal != "QZ" and self.monitor.query("SELECT 1 FROM Cola WHERE id1 IN (?, ?) UNION ALL SELECT 1 FROM "
                                                   "Procesados WHERE id1 IN (?, ?) AND estado = 'OK'", *names, *names):
            return "has its sale queued or charged"
        return ""

    def ask_for_an_operation(self, name, amount, concept="Proveedor"):
        """The footer's operation; a manual charge's or a payment's concept and amount typed in,
        and the box that names a manual payout answered yes on purpose; false when a prompt did not
        come."""
        geometry = self.main_window_alone()
        if not geometry:
            self.note("no %s: the main window is not alone" % name)
            return False
        x, y, _, height = geometry
        shown = set(self.monitor.windows())
        self.click(x + FOOTER_FROM_LEFT[name], y + height - FOOTER_FROM_BOTTOM)
        for _ in range(2 if name in ("Cobro Manual", "Pago") else 0):
            prompt = self.new_window(shown)
            if not prompt or prompt[1][2] not in (TEXT_PROMPT_WIDTH, KEYPAD_WIDTH):
                self.note("%s asked for no concept nor amount: %r" % (name, prompt))
                return False
            shown.add(prompt[0])
            self.type_into(prompt[1], concept if prompt[1][2] == TEXT_PROMPT_WIDTH else amount_text(amount))
        if name == "Cobro Manual" and amount < 0:
            box = self.new_window(shown)
            if not box:
                self.note("no box named the manual payout")
                return False
            self.say_yes(box)
        return True

    # The incidents register.

    def listed_incidents(self):
        """The incidents register's rows, top first."""
        return [key for (key,) in self.monitor.query(
            "SELECT idQZ FROM Procesados WHERE idCierre = 0 AND estado <> 'OK' ORDER BY idQZ")]

    def incidents_awaiting_a_word(self):
        """The rows that book a call whose move the machine could not tell, on which no user has
        given word: the money waits for it."""
        calls = self.monitor.query("SELECT coalesce(booked, '') FROM MachineJournal WHERE " + AWAITING_WORD)
        return {int(key) for (booked,) in calls for key in booked.split(",") if key}

    def open_the_quiet_register(self):
        """The incidents register opened over a still queue (quiet_queue): what it does to the
        books waits for the machine, and a click on it while a charge is under way does nothing."""
        return self.open_the_register() if self.quiet_queue() else None

    def resend_clicked(self, register, key, shown):
        """Clicks the incident's resend cell until a window comes above `shown` (a click the
        register took while the machine was busy does nothing): that window, or nothing when the
        incident is not on the register's first page or nothing came."""
        for _ in range(3):
            if not self.click_incident(register, key, resend=True):
                self.note("incident %d is not on the register's first page" % key)
                return None
            window = self.new_window(shown, seconds=3)
            if window:
                return window
        return None

    def open_the_register(self):
        """"Incidencias": the incidents register's window (id, geometry), or nothing."""
        register = self.open_from_the_footer("Incidencias")
        if register and register[1][2] > REGISTER_MIN_WIDTH:
            return register
        return None

    def main_window_alone(self):
        """The main window's geometry once the windows a start or a kill's settling left above it
        (a balance message, a question) are dealt with; nothing when one stays."""
        if self.dialogs() and not self.handle_windows():
            return None
        return self.monitor.windows().get(self.main_id)

    def open_from_the_footer(self, name):
        """The footer's button `name` (one of those on the right), the main window alone shown:
        the window it opens (id, geometry), or nothing."""
        geometry = self.main_window_alone()
        if not geometry:
            return None
        x, y, width, height = geometry
        shown = set(self.monitor.windows())
        self.click(x + width - FOOTER_FROM_RIGHT[name], y + height - FOOTER_FROM_BOTTOM)
        return self.new_window(shown)

    def click_incident(self, register, key, resend):
        """Clicks the incident's discard or resend cell, when the register shows it without
        scrolling down; false when it does not. The resend cell is the last column's, in sight
        once the grid is scrolled to its right end (long texts widen the columns before it)."""
        listed = self.listed_incidents()
        if key not in listed or listed.index(key) >= REGISTER_ROWS_SHOWN:
            return False
        x, y, width, height = register[1]
        if resend:
            self.point(x + width // 2, y + height // 2)
            xdotool("click", "--repeat", SCROLLS_TO_THE_RIGHT_END, SCROLL_RIGHT_BUTTON)
        self.click(x + (width - RESEND_FROM_RIGHT if resend else DISCARD_FROM_LEFT),
                   y + REGISTER_FIRST_ROW_FROM_TOP + REGISTER_ROW_HEIGHT * listed.index(key) + REGISTER_ROW_HEIGHT // 2)
        return True

    def leave_the_register(self, register):
        """Escape on the register (the program's other windows above it answered first)."""
        deadline = time.monotonic() + NEW_WINDOW_SECONDS
        while register[0] in self.monitor.windows() and time.monotonic() < deadline:
            windows = self.monitor.windows()
            top = [window for window in windows if window not in (self.main_id, register[0])]
            x, y, width, _ = windows.get(top[-1] if top else register[0], register[1])
            self.point(x + width // 2, y + 10)
            xdotool("key", "Escape")
            time.sleep(0.3)

    def answer_with_enter(self, shown):
        """Enter on each window that comes above `shown`, until none comes."""
        while True:
            window = self.new_window(shown)
            if not window:
                return
            shown.add(window[0])
            self.point(window[1][0] + window[1][2] // 2, window[1][1] + 10)
            xdotool("key", "Return")

    def say_yes(self, box):
        """The box's first button: a yes given on purpose. A message of one button has none there,
        and takes Return once the click has not closed it."""
        x, y, width, height = box[1]
        self.click(x + width - FIRST_BUTTON_FROM_RIGHT[0], y + height - FIRST_BUTTON_FROM_RIGHT[1])
        deadline = time.monotonic() + 2
        while box[0] in self.monitor.windows() and time.monotonic() < deadline:
            time.sleep(0.1)
        if box[0] in self.monitor.windows():
            self.point(x + width // 2, y + 10)
            xdotool("key", "Return")

    def confirm_on_purpose(self, shown):
        """Yes, by its button, on each window that comes above `shown`, until none comes: the word
        is the ledger's truth, so what the program asks after it is answered yes: the gap from what
        the machine's holdings show, the change owed (asked only where the word, and so the
        ledger, says the customer paid more than the amount and got less back), and the box ahead
        of the send that pays it out."""
        while True:
            window = self.new_window(shown)
            if not window:
                return
            shown.add(window[0])
            self.say_yes(window)

    def say_the_word(self, shown, first, asks_whole, parts):
        """The word on an interrupted call as its ledger line tells it, `first` the first window the
        program showed for it: where it asks whether the whole amount moved (`asks_whole`), yes
        when it did (`parts` nothing), else no; then each of `parts` typed on its keypad; then yes
        on purpose to what follows (confirm_on_purpose). False when a keypad did not take it."""
        shown.add(first[0])
        keypad = None if asks_whole else first
        if asks_whole and parts is None:
            self.say_yes(first)
        elif asks_whole:
            self.point(first[1][0] + first[1][2] // 2, first[1][1] + 10)
            xdotool("key", "Escape")
        for part in parts or ():
            keypad = keypad or self.new_window(shown)
            if not keypad or keypad[1][2] != KEYPAD_WIDTH or not self.type_the_word(keypad, part):
                return False
            shown.add(keypad[0])
            keypad = None
        self.confirm_on_purpose(shown)
        return True

    def take_incidents_off_the_list(self):
        """In the incidents register, one incident discarded, or all archived ("Todas"), each
        question answered yes: the list changes, never a period's money. An incident whose money
        waits for a user's word stays listed, where the word is given."""
        listed = self.listed_incidents()
        register = self.open_the_register() if listed else None
        if not register:
            return
        waiting = self.incidents_awaiting_a_word()
        shown = set(self.monitor.windows())
        if self.random.random() < 0.6:
            key = self.random.choice(listed[:REGISTER_ROWS_SHOWN])
            if self.click_incident(register, key, resend=False):
                self.took("incident discarded" if key not in waiting else "discard of an incident awaiting a word")
                self.answer_with_enter(shown)
        else:
            x, y, _, height = register[1]
            self.click(x + ARCHIVE_FROM_LEFT, y + height - ARCHIVE_FROM_BOTTOM)
            self.took("incidents archived")
            self.answer_with_enter(shown)
        off = {key for (key,) in self.monitor.query("SELECT idQZ FROM Procesados WHERE idCierre = -1")}
        if waiting & off:
            self.problems.append("incidents %s were taken off the register's list while their money awaited a word" %
                                 sorted(waiting & off))
        self.leave_the_register(register)

    def word_at_the_register(self, call_id=None):
        """A user with the payout right says at the incidents register what the machine moved in an
        operation a kill cut off (that of journal row `call_id` when given) whose orders, if any,
        left the queue, as the ledger line of the call says: "Sí" for the whole amount, else "No"
        and on the keypads what went into the machine and what came back (a charge of an amount,
        change given), of a cash box's call the coins and the notes it handed over, of any other
        what it moved all told; change owed is confirmed on purpose. Now and then Return on every
        box comes first (return_on_the_word). True when the word was given."""
        queued = set(self.queued())
        known = []
        for untold, operation, amount, queue_id, reference, booked in self.monitor.query(
                "SELECT id, operation, amount, coalesce(queueId, 0), coalesce(reference, ''), coalesce(booked, '') "
                "FROM MachineJournal WHERE " + AWAITING_WORD):
            orders = {int(part) for part in reference.split(",") if part} if operation == "AGR_MAN" else {queue_id}
            if (untold not in self.moved_in_call or not booked or call_id not in (None, untold) or
                    (operation in QUEUE_CHARGES and orders & queued)):
                continue
            word = self.word_on(untold, operation, amount)
            if word:
                known.append((untold, operation, amount, int(booked.split(",")[0])) + word)
        register = self.open_the_quiet_register() if known else None
        if not register:
            return False
        untold, operation, amount, key, moved, parts = self.random.choice(known)
        shown = set(self.monitor.windows())
        first = self.resend_clicked(register, key, shown)
        if first and self.random.random() < RETURN_CHANCE:
            if not self.return_on_the_word((shown, first), untold, operation, amount, "at the register"):
                self.leave_the_register(register)
                return True
            shown = set(self.monitor.windows())
            first = self.resend_clicked(register, key, shown)
        change_owed = amount > 0 and not self.pays_out(operation, amount) and moved > amount
        given = bool(first) and self.say_the_word(shown, first, bool(amount),
                                                  None if amount and moved == abs(amount) else parts)
        if given:
            self.took("word given at the register" + (", change owed" if change_owed else ""),
                      "%r of %d moved in journal row %d (%s)" % (parts, amount, untold, operation))
        self.leave_the_register(register)
        if call_id is None:
            self.working_mode("AUTO")
        return given

    @staticmethod
    def pays_out(operation, amount):
        return amount < 0 or operation in ("PAGO", "PAGO_CAMBIO") + CASH_BOX_CALLS

    def word_on(self, call_id, operation, amount):
        """What the ledger line of the call a kill cut off says it moved, as a word at the register
        speaks: (what moved all told in the call's direction, the figures of its keypads); nothing
        when no word can say it (below nothing, or a payout beyond what the call asked)."""
        took_in, paid_out = self.moved_in_call[call_id]
        if operation in ("ARQUEOCAJA", "VACIADOCAJONES"):
            coins = -self.coins_in_call.get(call_id, 0)
            return paid_out - took_in, (coins, paid_out - took_in - coins)
        if operation == "DAR_CAMBIO" or (amount > 0 and not self.pays_out(operation, amount)):
            return took_in - paid_out, (took_in, paid_out)
        moved = paid_out - took_in if self.pays_out(operation, amount) else took_in - paid_out
        if moved < 0 or (self.pays_out(operation, amount) and amount and moved > abs(amount)):
            return None
        return moved, (moved,)

    def reconnect_under_a_lock(self):
        """"Desconectar", another program's write lock, "Conectar": the connection's settling meets
        the lock."""
        geometry = self.monitor.windows().get(self.main_id)
        if not geometry or not self.connected():
            return
        x, y, _, _ = geometry
        self.click(x + 30, y + 30)
        holder = self.hold_database()
        time.sleep(0.5)
        self.click(x + 30, y + 30)
        holder.join()

    # The tills.

    def till_run(self, number):
        choose = random.Random("%s-%d" % (self.seed, number))
        sent = []
        order = 0
        while not self.stop.is_set():
            with self.lock:
                self.lock.wait_for(lambda: self.up or self.stop.is_set())
                run, port = self.run, self.monitor.port
            try:
                with Till(port, timeout=TILL_REPLY_SECONDS) as till:
                    while not self.stop.is_set():
                        time.sleep(choose.uniform(0.1, 1.0))
                        request, id1, amount = self.till_request(choose, number, order, sent)
                        if id1 and id1 not in sent:
                            order += 1
                            with self.lock:
                                self.requested.setdefault(id1, amount)
                        with self.lock:
                            self.lock.wait_for(lambda: not self.held or self.stop.is_set())
                            self.in_flight += 1
                        try:
                            reply = till.request(request)
                        finally:
                            with self.lock:
                                self.in_flight -= 1
                                self.lock.notify_all()
                        if not reply:
                            break  # the program went down with the connection
                        self.till_reply(run, request, reply, id1, amount, sent)
            except TimeoutError:
                if self.same_run(run):
                    self.fail("a till got no answer within %d s from a running tessivane" % TILL_REPLY_SECONDS)
            except OSError:
                time.sleep(0.1)  # the program is down: try again once it is back

    def till_request(self, choose, number, order, sent):
        """A request: (its text, the ID1 of an order it adds or None, the amount)."""
        action = choose.random()
        if action < 0.6 or not sent:
            id1 = "T%02d-%05d" % (number, order)
            amount = 100 + choose.randint(0, 9900)
            if choose.random() < REFUND_CHANCE:
                amount = -(100 + choose.randint(0, 4900))
            return "C|%s|%d|A%d|%d|TPV%d|V01|EFECTIVO" % (id1, amount, order, number, number), id1, amount
        if action < 0.7:
            id1 = choose.choice(sent)
            return "C|%s|%d" % (id1, 500), id1, 500
        if action < 0.9:
            return "S|" + choose.choice(sent), None, 0
        return choose.choice(["C||100", "C|BAD-%d|12.5" % order, "C|BAD-%d|1.000" % order, "X|nothing", "S|",
                              "C|BAD-%d|99999999999999" % order, "C|BAD-%d|-" % order]), None, 0

    def till_reply(self, run, request, reply, id1, amount, sent):
        with self.lock:
            self.replies[reply] += 1
            if not (reply.startswith("OK|") or reply.startswith("NOK|")):
                self.problems.append("%r answered %r" % (request, reply))
            if id1 is None:
                if request.split("|")[0] != "S" and reply.startswith("OK|"):
                    self.problems.append("the bad request %r answered %r" % (request, reply))
                return
            if reply == "OK|Added":
                if id1 in self.acknowledged:
                    self.problems.append("%s added twice" % id1)
                self.acknowledged[id1] = amount
            if id1 not in sent:
                sent.append(id1)

    def same_run(self, run):
        with self.lock:
            return self.up and self.run == run

    # The whole run.

    def fail(self, problem):
        raise AssertionError(problem)

    def run_soak(self):
        self.start()
        # A shop whose queue has counted orders for years: its ids run to nine digits.
        with closing(sqlite3.connect(self.monitor.home / "Tessivan2.mdb", timeout=30)) as database, database:
            database.execute("DELETE FROM sqlite_sequence WHERE name = 'Cola'")
            database.execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('Cola', 100000000)")
        tills = [threading.Thread(target=self.till_run, args=(number,), daemon=True) for number in range(self.tills)]
        for till in tills:
            till.start()
        end = time.monotonic() + self.seconds
        next_kill = time.monotonic() + self.random.uniform(10, 30)
        try:
            while time.monotonic() < end:
                if not self.monitor.alive() and not self.ended_by_a_close_asked():
                    self.fail("tessivane ended on its own")
                if time.monotonic() >= next_kill:
                    self.kill_at_a_moment()
                    next_kill = time.monotonic() + self.random.uniform(10, 30)
                self.act()
                time.sleep(self.random.uniform(0.2, 1.2))
                if not self.handle_windows():
                    self.kill_and_start()  # as a cashier who gives up would pull the plug
        finally:
            with self.lock:
                self.stop.set()
                self.lock.notify_all()
            for till in tills:
                till.join(timeout=TILL_REPLY_SECONDS + 5)
        # The last start settles what the last kill left; a normal close ends the day.
        self.kill_and_start()
        self.close_and_end()
        return self.reconciled()

    def print_what_a_diagnosis_needs(self):
        """The whole day log, the machine's ledger and the program's journal of machine calls: a
        failure seen once on a busy machine is read from the run's output, its folder being gone."""
        print("day log:", self.monitor.day_log(), sep="\n")
        ledger = self.monitor.home / "simulated_machine" / "ledger"
        print("machine's ledger:", ledger.read_text() if ledger.exists() else "(none)", sep="\n")
        try:
            rows = self.monitor.query("SELECT * FROM MachineJournal ORDER BY id")
        except sqlite3.Error as error:
            rows = [("journal unread: %s" % error,)]
        print("journal:", *rows, sep="\n", flush=True)

    def close_and_end(self):
        for _ in range(5):
            if self.close():
                return
        self.fail("tessivane did not close; its windows, the one in front last: %s" % self.stacked_windows())

    def window_balance(self):
        """The open cash period's balance as the cash-box window computes it."""
        shown = subprocess.run([self.period_balance], env=self.monitor.environment(), capture_output=True, text=True,
                               timeout=60)
        if shown.returncode != 0:
            self.fail("period-balance failed: %s" % shown.stderr)
        return int(shown.stdout)

    def reconciled(self):
        home = self.monitor.home
        problems = list(self.problems)
        sales = {**self.scanned_sales, **self.requested, **self.acknowledged}
        found = audit(home / "Tessivan2.mdb", home / "simulated_machine" / "ledger", orders=sales,
                      out_of_band=self.by_hand, machine_moved=stock_value(self.stock),
                      window_balance=self.window_balance(), day_log=self.monitor.day_log())
        problems += found.problems
        queued = {row[0] for row in self.monitor.query("SELECT id1 FROM Cola")}
        closed = {id1: (estado, error) for id1, estado, error in self.monitor.query(
            "SELECT id1, estado, coalesce(error, '') FROM Procesados WHERE idcola > 0 ORDER BY idQZ")}
        for id1 in self.acknowledged:
            if id1 in queued:
                continue
            estado, cause = closed.get(id1, (None, ""))
            if estado != "OK" and not (estado == "CANCEL" and cause):
                problems.append("%s was added and is neither queued, charged nor cancelled with a cause (%s)" %
                                (id1, estado))
        # the program's own orders (a carrier of change owed) are no till's sales: the auditor follows them
        twice = self.monitor.query("SELECT id1 FROM Procesados WHERE estado = 'OK' AND idcola > 0 AND terminal <> 'QZ' "
                                   "GROUP BY id1 HAVING count(*) > 1")
        problems += ["%s charged twice" % id1 for (id1,) in twice]
        ledger = self.monitor.ledger()
        print("soak seed %d: %d starts (%d kills, %d closes), %d orders added, %d ledger lines, %d scans; replies %s"
              % (self.seed, self.starts, self.kills, self.closes, len(self.acknowledged), len(ledger), self.scanned,
                 dict(self.replies.most_common(8))), flush=True)
        print("soak roads: %s" % dict(sorted(self.roads.items())), flush=True)
        print("soak moves by hand (net after ledger line): %s" % ", ".join(
            "%d after %d" % (move.net, move.ledger_lines) for move in self.by_hand), flush=True)
        for difference in found.known:
            print("soak: known, " + difference, flush=True)
        return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--period-balance", help="the period-balance program (default: the one the program's build "
                                                 "made, in tests/monitor/cashbox)")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--tills", type=int, default=8)
    parser.add_argument("--rush", type=float, default=0, metavar="S",
                        help="after each start that followed a kill, up to S seconds of closes asked, Return on "
                             "boxes, Enviar, empty scans and scans")
    parser.add_argument("--keep", help="a folder to keep the run's program folder and pictures of stuck screens in")
    parser.add_argument("--trace", action="store_true", help="print each thing the cashier does")
    arguments = parser.parse_args()
    period_balance = arguments.period_balance or str(
        Path(arguments.program).resolve().parents[2] / "tests" / "monitor" / "cashbox" / "period-balance")
    if not os.access(period_balance, os.X_OK):
        sys.exit("no period-balance program at %s: build it, or name it with --period-balance" % period_balance)
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0")  # the toolkit keeps some to the end
    seed = arguments.seed if arguments.seed is not None else random.randrange(1 << 31)
    print("soak seed %d (replay: --seed %d)" % (seed, seed), flush=True)
    folder = tempfile.mkdtemp(prefix="tessivane-soak-")
    soak = Soak(arguments.program, folder, seed, arguments.seconds, arguments.tills, period_balance,
                rush=arguments.rush)
    soak.debug = arguments.keep
    soak.trace = arguments.trace
    try:
        problems = soak.run_soak()
    except AssertionError as error:
        problems = [str(error)]
    finally:
        if soak.monitor.process and soak.monitor.alive():
            soak.monitor.kill()
    if problems:
        print("\n".join(problems))
        print("tessivane's last lines (a sanitizer's report whole):", soak.program_report(), sep="\n")
        soak.print_what_a_diagnosis_needs()
        print("soak seed %d FAILED (replay: --seed %d)" % (seed, seed), flush=True)
    if arguments.keep:
        shutil.copytree(folder, Path(arguments.keep) / Path(folder).name)
    shutil.rmtree(folder, ignore_errors=True)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
