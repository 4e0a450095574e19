#!/usr/bin/env python3
"""A day at a busy shop, compressed and seeded: the real tessivane under Xvfb with many tills
(new orders, retries, state queries, bad requests), scripted machine outcomes and delays drawn
at random for each start, random clicks on the main window (the queue's rows, the footer's
operations, the working modes, the connection, now and then the close button) and on whatever
window they open, barcode scans, and kill -9 with a new start every so often.

After each start the calls the killed program left are settled. At the end the database is
reconciled with the simulated machine's ledger: every ledger line booked once, no order charged
twice, every order a till was told "OK|Added" queued, charged, grouped or cancelled with a cause.
A failure prints the seed, which replays the same choices (the program's own timing aside).

    shop_soak.py TESSIVANE [--seed N] [--seconds S] [--tills N] [--keep FOLDER] [--trace]

Run it on a 1280x1024 screen, as the test suite does:
    xvfb-run -a -s "-screen 0 1280x1024x24" tests/monitor/app/shop_soak.py build/test/monitor/app/tessivane \
        --seed 7 --seconds 1800
"""

import argparse
import collections
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "queue"))
from reconciliation import reconcile  # noqa: E402
from running_monitor import BARCODE, Monitor, xdotool  # noqa: E402
from road import Till  # noqa: E402

MODES = ("AUTO", "MANUAL", "SEMI")

# Change in the machine (value, pieces in change, pieces in the cash box), so that it can give
# change and pay out.
STOCKED_MACHINE = "".join("%d %d 0\n" % (value, 20 if value <= 2000 else 0) for value in
                          (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000))

# Where the main window's controls are on a 1280-pixel-wide window, from its corners: footer
# buttons from the left or the right edge, the queue's first row, its "Anular" and "Enviar"
# columns, the working-mode buttons.
FOOTER_FROM_BOTTOM = 40
FOOTER_FROM_LEFT = {"Pago": 55, "Añadir Cambio": 165, "Dar Cambio": 274, "Cobro Manual": 382,
                    "Agrupar cobros": 492}
FOOTER_FROM_RIGHT = {"Caja": 385, "Registro": 275, "Incidencias": 166}
FIRST_ROW_FROM_TOP = 162
ROW_HEIGHT = 30
CANCEL_COLUMN_FROM_LEFT = 43
SEND_COLUMN_FROM_RIGHT = 82
MODE_BUTTONS_FROM_TOP = 89
MODE_BUTTONS_FROM_LEFT = {"AUTO": 107, "MANUAL": 232, "SEMI": 357}

# A window the monkey cannot get rid of after this many tries is ended with the program.
DIALOG_TRIES = 40
TILL_REPLY_SECONDS = 60
SETTLE_SECONDS = 120


class Soak:
    def __init__(self, program, folder, seed, seconds, tills):
        self.random = random.Random(seed)
        self.seed = seed
        self.seconds = seconds
        self.tills = tills
        self.monitor = Monitor(program, folder, mode=self.random.choice(MODES), ini=BARCODE)
        (self.monitor.home / "simulated_machine" / "stock").write_text(STOCKED_MACHINE)
        self.main_id = None
        self.starts = 0
        self.kills = 0
        self.closes = 0
        self.scanned = 0
        # Till side: what the tills were told, guarded by `lock`; `up` says which run answers.
        self.lock = threading.Condition()
        self.up = False
        self.run = 0
        self.stop = threading.Event()
        self.acknowledged = {}  # ID1 -> amount
        self.problems = []
        self.debug = None
        self.trace = False
        self.replies = collections.Counter()

    # The program's lives.

    def start(self):
        self.monitor.set_machine_script(self.machine_script())
        starts_logged = self.monitor.day_log().count("QZGETLEVELS_MOSTRARNIVEL_")
        self.main_id = None
        self.monitor.start()
        self.starts += 1
        self.wait_handling_windows(lambda: self.monitor.day_log().count("QZGETLEVELS_MOSTRARNIVEL_") > starts_logged
                                   and self.dialogs() is not None and self.main_id is not None,
                                   SETTLE_SECONDS, "start %d's end" % self.starts)
        with self.lock:
            self.up, self.run = True, self.run + 1
            self.lock.notify_all()

    def going_down(self):
        with self.lock:
            self.up = False

    def kill_at_a_moment(self):
        """kill -9 now, during a machine call, or once the machine moved money in a call that has
        not answered yet; when the moment does not come soon, now."""
        moment = self.random.choice(("now", "during a call", "during a call", "after the money moved",
                                     "after the money moved"))
        moved = len(self.monitor.ledger())

        def calling():
            return self.monitor.query("SELECT count(*) FROM MachineJournal WHERE state = 'calling'")[0][0] > 0

        deadline = time.monotonic() + 20
        came = moment == "now" or not self.connected()
        while not came and time.monotonic() < deadline:
            came = calling() and (moment == "during a call" or len(self.monitor.ledger()) > moved)
            time.sleep(0.02)
        self.note("kill -9 %s%s" % (moment, "" if came else ", which did not come"))
        self.kill_and_start()

    def kill_and_start(self):
        self.going_down()
        self.monitor.kill()
        self.kills += 1
        left = self.monitor.query("SELECT coalesce(max(id), 0) FROM MachineJournal")[0][0]
        self.start()
        self.wait_handling_windows(lambda: self.settled_up_to(left), SETTLE_SECONDS,
                                   "the journal of the killed run settled after start %d" % self.starts)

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
        self.click(*self.monitor.close_button())
        deadline = time.monotonic() + 60
        while self.monitor.alive() and time.monotonic() < deadline:
            windows = self.monitor.windows()
            dialogs = [window for window in windows if window != self.main_id]
            if dialogs:
                x, y, width, _ = windows[dialogs[-1]]
                self.point(x + width // 2, y + 10)
                xdotool("key", "Return")
            time.sleep(0.5)
        if self.monitor.alive():
            return False
        self.going_down()
        status = self.monitor.process.wait()
        self.monitor.process.stdin.close()
        if status != 0:
            self.fail("a normal close ended with status %d; it printed %r" % (status, self.monitor.lines[-20:]))
        self.closes += 1
        return True

    def machine_script(self):
        """Outcomes for the next start's first calls; the calls after them do their normal work."""
        choose = self.random
        lines = []
        for _ in range(choose.randint(5, 30)):
            lines.append(choose.choice([
                "Charge ok",
                "Charge ok",
                "Charge ok",
                "Charge ok",
                "Charge ok paidIn=%d" % choose.choice((5000, 10000, 20000)),
                "Charge ok paidIn=%d" % choose.choice((5000, 10000, 20000)),
                "Charge ok delay_ms=%d" % choose.randint(100, 3000),
                "Charge ok delay_ms=%d" % choose.randint(100, 3000),
                "Charge ok reply_delay_ms=%d" % choose.randint(100, 2000),
                "Charge cancel paidIn=%d" % choose.choice((0, 50, 200)),
                "Charge error code=12 paidIn=%d text=Atasco de billetes" % choose.choice((0, 100, 50)),
                "Charge partial code=27 paidIn=%d text=Pago parcial" % choose.choice((10, 100)),
                "Charge lost",
            ]))
        # Every later charge takes a while before and after the money moves, as a customer does.
        lines.append("Charge ok delay_ms=%d reply_delay_ms=%d repeat" % (choose.randint(100, 800),
                                                                        choose.randint(100, 800)))
        for _ in range(choose.randint(0, 4)):
            lines.append(choose.choice([
                "AddChange ok paidIn=%d" % choose.choice((500, 2000)),
                "AddChange cancel paidIn=500",
                "AddChange error code=9 paidIn=200 text=Moneda falsa",
                "Pay error code=4 paidOut=0 text=Sin cambio",
                "Pay error code=4 paidOut=100 text=Sin cambio",
                "Change cancel paidIn=500",
            ]))
        return "".join(line + "\n" for line in lines)

    # The cashier.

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
        if self.main_id is None:
            self.main_id = self.main_window_id()
        return [window for window in self.monitor.windows() if window != self.main_id]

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
        print("soak: windows %r stayed open after %d tries" % (self.monitor.windows(), DIALOG_TRIES), flush=True)
        if self.debug:
            subprocess.run(["import", "-window", "root", "%s/stuck-%d.png" % (self.debug, time.time())])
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
            self.click(x + width - 30, y + 27)  # a dialog's close button
        else:
            self.click(x + choose.randint(5, max(5, width - 5)), y + choose.randint(5, max(5, height - 5)))

    def wait_handling_windows(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            if not self.monitor.alive():
                self.fail("tessivane ended while waiting for %s" % what)
            if self.dialogs():
                self.handle_windows()
            time.sleep(0.2)
        self.fail("%s did not come within %d s" % (what, timeout))

    def act(self):
        """One thing a cashier does on the main window."""
        geometry = self.monitor.windows().get(self.main_id)
        if not geometry:
            return
        x, y, width, height = geometry
        choose = self.random
        action = choose.random()
        if action < 0.35:
            column = x + width - SEND_COLUMN_FROM_RIGHT if choose.random() < 0.7 else x + CANCEL_COLUMN_FROM_LEFT
            self.click(column, self.row(y))
        elif action < 0.6:
            name, left = choose.choice(list(FOOTER_FROM_LEFT.items()) + [
                (name, width - right) for name, right in FOOTER_FROM_RIGHT.items()])
            self.click(x + left, y + height - FOOTER_FROM_BOTTOM)
            if name == "Agrupar cobros":  # a few orders picked, then charged together
                for _ in range(choose.randint(1, 3)):
                    self.click(x + width // 2, self.row(y))
                self.click(x + left, y + height - FOOTER_FROM_BOTTOM)
        elif action < 0.72:
            mode = choose.choice(("AUTO", "AUTO", "AUTO", "AUTO", "MANUAL", "SEMI"))
            self.click(x + MODE_BUTTONS_FROM_LEFT[mode], y + MODE_BUTTONS_FROM_TOP)
        elif action < 0.77 or not self.connected():
            self.click(x + 30, y + 30)  # "Desconectar" / "Conectar": a cashier connects again soon
        elif action < 0.95:
            self.scan()
        else:
            self.close_and_start()

    def row(self, top):
        """The height of one of the queue's first rows, the window's top at `top`."""
        return top + FIRST_ROW_FROM_TOP + ROW_HEIGHT * self.random.randint(0, 7)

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
        # A barcode reader types into the barcode field, which holds the keyboard.
        geometry = self.monitor.windows().get(self.main_id)
        if geometry:
            self.point(geometry[0] + geometry[2] // 2, geometry[1] + geometry[3] // 2)
            xdotool("type", "--delay", "20", "S%05d%06d7" % (number, amount))
            xdotool("key", "Return")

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
                        reply = till.request(request)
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
        tills = [threading.Thread(target=self.till_run, args=(number,), daemon=True) for number in range(self.tills)]
        for till in tills:
            till.start()
        end = time.monotonic() + self.seconds
        next_kill = time.monotonic() + self.random.uniform(5, 20)
        try:
            while time.monotonic() < end:
                if not self.monitor.alive():
                    self.fail("tessivane ended on its own; it printed %r" % self.monitor.lines[-20:])
                if time.monotonic() >= next_kill:
                    self.kill_at_a_moment()
                    next_kill = time.monotonic() + self.random.uniform(5, 20)
                self.act()
                time.sleep(self.random.uniform(0.2, 2.0))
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

    def close_and_end(self):
        for _ in range(5):
            if self.close():
                return
        self.fail("tessivane did not close")

    def reconciled(self):
        home = self.monitor.home
        problems = list(self.problems)
        problems += reconcile(home / "Tessivan2.mdb", home / "simulated_machine" / "ledger")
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
        twice = self.monitor.query("SELECT id1 FROM Procesados WHERE estado = 'OK' AND idcola > 0 "
                                   "GROUP BY id1 HAVING count(*) > 1")
        problems += ["%s charged twice" % id1 for (id1,) in twice]
        ledger = self.monitor.ledger()
        print("soak seed %d: %d starts (%d kills, %d closes), %d orders added, %d ledger lines, %d scans; replies %s"
              % (self.seed, self.starts, self.kills, self.closes, len(self.acknowledged), len(ledger), self.scanned,
                 dict(self.replies.most_common(8))), flush=True)
        return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--tills", type=int, default=8)
    parser.add_argument("--keep", help="a folder to keep the run's program folder and pictures of stuck screens in")
    parser.add_argument("--trace", action="store_true", help="print each thing the cashier does")
    arguments = parser.parse_args()
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0")  # the toolkit keeps some to the end
    seed = arguments.seed if arguments.seed is not None else random.randrange(1 << 31)
    print("soak seed %d (replay: --seed %d)" % (seed, seed), flush=True)
    folder = tempfile.mkdtemp(prefix="tessivane-soak-")
    soak = Soak(arguments.program, folder, seed, arguments.seconds, arguments.tills)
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
        print("tessivane's last lines:", *soak.monitor.lines[-20:], sep="\n")
        print("day log's end:", soak.monitor.day_log()[-3000:], sep="\n")
        print("soak seed %d FAILED (replay: --seed %d)" % (seed, seed), flush=True)
    if arguments.keep:
        shutil.copytree(folder, Path(arguments.keep) / Path(folder).name)
    shutil.rmtree(folder, ignore_errors=True)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
