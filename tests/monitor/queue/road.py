"""Runs payment-road on a folder of its own, for the order server's, load and crash tests."""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "fakes"))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from till_client import Till  # noqa: E402,F401  (re-exported for the tests)
from machine_stock import move_out_of_band  # noqa: E402
from waiting import WAIT_SECONDS  # noqa: E402,F401  (re-exported for the tests)


class Road:
    """One payment-road process. Its program folder and Morvantile folder live in `folder` and
    survive the process, so a road killed on purpose can be started again on them."""

    def __init__(self, program, folder, mode="AUTO", settings=None, machine_script=None):
        self.program = program
        self.folder = Path(folder)
        self.home = self.folder / "home"
        self.home.mkdir(parents=True, exist_ok=True)
        (self.folder / "root").mkdir(exist_ok=True)
        lines = ["[TESSIVANE]", "MODO=" + mode, "[settings]"]
        lines += ["%s=%s" % item for item in (settings or {}).items()]
        (self.home / "Tessivane.ini").write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")
        self.script = self.folder / "machine-script"
        self.set_machine_script(machine_script or "")
        self.process = None
        self.lines = []
        self.port = 0
        self.pid = 0

    def set_machine_script(self, text):
        """The simulated machine's script for the next start."""
        self.script.write_text(text, encoding="utf-8")

    def environment(self):
        """The environment of the road's process, for another program on the same folders."""
        return dict(os.environ, TESSIVANE_HOME=str(self.home), MORVANTILE_ROOT=str(self.folder / "root"),
                    TESSIVANE_SIMULATED_MACHINE_SCRIPT=str(self.script))

    def start(self, *arguments):
        self.process = subprocess.Popen([self.program, "--port", "0", *arguments], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=self.environment(), text=True, bufsize=1)
        self.lines = []
        self._ended = threading.Event()
        threading.Thread(target=self._read, args=(self.process, self.lines, self._ended), daemon=True).start()
        self.wait_for_line("READY")
        self.port = int(self.last_line("PORT ").split()[1])
        self.pid = int(self.last_line("PID ").split()[1])
        return self

    @staticmethod
    def _read(process, lines, ended):
        # Each process has its own lines: a killed road's reader may end after the next start.
        for line in process.stdout:
            lines.append(line.rstrip("\n"))
        process.stdout.close()
        ended.set()

    def wait_for_line(self, prefix, timeout=WAIT_SECONDS, after=0):
        """Waits for an output line that starts with `prefix` (the first after line number
        `after`), and returns it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.lines[after:]:
                if line.startswith(prefix):
                    return line
            if self._ended.is_set():
                raise AssertionError("payment-road ended before %r; it printed %r" % (prefix, self.lines[-20:]))
            time.sleep(0.02)
        raise AssertionError("no %r from payment-road within %s s" % (prefix, timeout))

    def last_line(self, prefix):
        return [line for line in self.lines if line.startswith(prefix)][-1]

    def control_and_wait(self, line, prefix):
        """Sends a control line and returns the first output line after it that starts with
        `prefix`."""
        after = len(self.lines)
        self.control(line)
        return self.wait_for_line(prefix, after=after)

    def control(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def alive(self):
        return self.process.poll() is None

    def kill(self):
        """SIGKILL, as a crash or a power cut would end it."""
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.process.stdin.close()

    def wait_until_killed(self, timeout=WAIT_SECONDS):
        self.wait_for_line("KILLED", timeout)
        self.process.wait(timeout)

    def stop(self):
        if self.process and self.alive():
            self.control("quit")
            try:
                self.process.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                threads = where_its_threads_are(self.process.pid)
                self.process.kill()
                raise AssertionError("payment-road did not quit; it printed %r; its threads:\n%s" %
                                     (self.lines[-10:], threads))
        if self.process:
            self.process.stdin.close()
        return self.process.returncode

    def till(self, source=None):
        return Till(self.port, timeout=WAIT_SECONDS, source=source)

    def database(self):
        return sqlite3.connect(self.home / "Tessivan2.mdb", timeout=10)

    def query(self, sql, *parameters):
        with self.database() as database:
            return database.execute(sql, parameters).fetchall()

    def ledger(self):
        """The simulated machine's ledger: (operation, amount, paidIn, paidOut, ok, code) per line."""
        path = self.home / "simulated_machine" / "ledger"
        rows = []
        for line in path.read_text().splitlines() if path.exists() else []:
            fields = line.split()
            values = dict(field.split("=") for field in fields[2:])
            rows.append((fields[1], int(values["amount"]), int(values["paidIn"]), int(values["paidOut"]),
                         values["ok"] == "1", int(values["code"])))
        return rows

    def move_out_of_band(self, value, pieces, cash_box=False):
        """Moves `pieces` of `value` into the machine's change, or its cash box (out when
        negative), by hand."""
        move_out_of_band(self.home / "simulated_machine" / "stock", value, pieces, cash_box)

    def _logs(self, pattern):
        return "".join(path.read_bytes().decode("utf-8") for path in sorted((self.home / "Debug").glob(pattern)))

    def fast_log(self):
        return self._logs("*_Fast.log")

    def day_log(self):
        return self._logs("Tessivane*.log")

    def wait_until(self, condition, timeout=WAIT_SECONDS, what="the condition", poll=0.05):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(poll)
        raise AssertionError("%s did not come true within %s s" % (what, timeout))


def where_its_threads_are(pid):
    """The stack of each thread of a process that does not end, to tell why: gdb's when it is
    installed, else the kernel's name for what each thread waits in."""
    if shutil.which("gdb"):
        return subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"], capture_output=True,
                              text=True, timeout=WAIT_SECONDS).stdout
    tasks = sorted(Path("/proc/%d/task" % pid).iterdir())
    return "\n".join("%s %s" % (task.name, (task / "wchan").read_text()) for task in tasks)


def program_from_arguments():
    """The payment-road program given as the first argument (removed from sys.argv)."""
    if len(sys.argv) < 2:
        sys.exit("usage: %s PAYMENT_ROAD [unittest arguments]" % sys.argv[0])
    return sys.argv.pop(1)
