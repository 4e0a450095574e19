#!/usr/bin/env python3
"""Copies of the real tessivane under Xvfb on one folder. Of copies started at the same instant,
try after try, one gets through to its main window, which ends in front of every other window;
every other copy ends at once, without a window that the running copy's could cover and without
a day-log line. Between tries the copy that got through is killed (kill -9), so each later try
starts on the lock file a crash left, once with that file left empty, as a crash right after its
creation leaves it. A copy started while the running one is covered by another program's window
brings it to the front, and ends. A copy started while the running one cannot be brought
forward (stopped, or holding the lock and not listening yet) says that Tessivane runs already."""

import contextlib
import fcntl
import os
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import MonitorTest, is_main_window, main, shown_windows, xdotool  # noqa: E402

ALREADY_RUNNING = "Monitor: Tessivane ya está funcionando y no puede ser ejecutado de nuevo\n"

COPIES = 3
# What each try finds in the folder besides what the previous try left: (name, lock file text).
TRIES = [("a fresh folder", None), ("the lock a killed copy left", None),
         ("a lock file a crash left empty", ""), ("the lock a killed copy left, again", None)]


class CopiesStartedTogetherTest(MonitorTest):
    maxDiff = None

    def start_copies(self, count):
        return [subprocess.Popen([self.program], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, env=self.monitor.environment(), text=True)
                for _ in range(count)]

    def started_count(self):
        return self.monitor.day_log().count(" - INICIADO\r\n")

    def race(self, name):
        """Starts the copies together and checks what the race leaves; returns the copy that got
        through, still running."""
        started_before = self.started_count()
        copies = self.start_copies(COPIES)
        try:
            self.monitor.wait_until(lambda: self.settled(copies), what="every copy's end or window (%s)" % name)
            winners = [copy for copy in copies if any(map(is_main_window, shown_windows(copy.pid).values()))]
            self.assertEqual(len(winners), 1, name)
            for copy in copies:
                if copy not in winners:
                    self.assert_refused(copy, name)
            self.assert_in_front(winners[0], name)
            self.assertEqual(self.started_count() - started_before, 1, "%s: %s" % (name, self.monitor.day_log()))
            return winners[0]
        except BaseException:
            for copy in copies:
                copy.kill()
                copy.wait()
            raise

    @staticmethod
    def settled(copies):
        """One copy shows its main window, and every other has ended or shows a window."""
        shown = [shown_windows(copy.pid) for copy in copies]
        return sum(any(map(is_main_window, windows.values())) for windows in shown) == 1 and all(
            windows or copy.poll() is not None for copy, windows in zip(copies, shown))

    def assert_refused(self, copy, name):
        """A refused copy has ended by itself, having said nothing."""
        if copy.poll() is None:
            self.fail("%s: refused copy %d runs on, showing %s, while the windows are stacked %s (the last in front)"
                      % (name, copy.pid, sorted(shown_windows(copy.pid)), self.display.stacked()))
        printed = copy.communicate()[0]
        self.assertNotEqual(copy.returncode, 0, name)
        self.assertEqual(printed, "", "%s: a refused copy tells nothing" % name)

    def assert_in_front(self, copy, name):
        windows = shown_windows(copy.pid)
        self.assertEqual(len(windows), 1, "%s: the running copy shows its main window alone" % name)
        main_window = int(next(iter(windows)))
        self.monitor.wait_until(lambda: self.display.topmost() == main_window,
                                what="%s: the running copy's window in front" % name)

    def test_of_copies_started_together_one_gets_through_in_front_and_the_others_end(self):
        lock_file = self.monitor.home / "tessivane.lock"
        winner = None
        for name, lock_text in TRIES:
            if winner:
                winner.kill()
                winner.communicate()
            if lock_text is not None:
                lock_file.write_text(lock_text)
                lock_file.chmod(0o600)
            winner = self.race(name)
        winner.kill()
        winner.communicate()

    def test_a_copy_started_later_brings_the_running_copy_to_the_front_and_ends(self):
        self.monitor.start()
        main_window = int(self.monitor.main_window_id())
        cover = self.display.cover(1280, 1024)
        self.assertEqual(self.display.topmost(), cover)
        later = self.start_copies(1)[0]
        try:
            self.monitor.wait_until(lambda: later.poll() is not None or shown_windows(later.pid),
                                    what="the later copy's end or window")
            self.assert_refused(later, "a later copy")
        finally:
            later.kill()
            later.wait()
        self.monitor.wait_until(lambda: self.display.topmost() == main_window,
                                what="the running copy's window in front of the other program's")
        self.assertEqual(self.started_count(), 1)

    @contextlib.contextmanager
    def running_copy_stopped(self):
        """The running copy, its window shown, stopped as a debugger or a job control stops it."""
        self.monitor.start()
        self.monitor.main_window()
        os.kill(self.monitor.process.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(self.monitor.process.pid, signal.SIGCONT)
            self.monitor.kill()

    @contextlib.contextmanager
    def lock_held_not_listening(self):
        """The folder's lock held as a copy holds it that does not listen for calls yet."""
        with open(self.monitor.home / "tessivane.lock", "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            yield

    @staticmethod
    def answered(copy):
        """Presses Enter on the copy's box; whether the copy has ended. A key that comes before the
        box has the focus is lost, as a person's would be, and is pressed again."""
        for x, y, width, _ in shown_windows(copy.pid).values():
            xdotool("mousemove", "--sync", x + width // 2, y + 10)
            xdotool("key", "Return")
        try:
            copy.wait(timeout=1)
        except subprocess.TimeoutExpired:
            return False
        return True

    def test_a_copy_that_cannot_bring_the_running_copy_forward_says_that_it_runs(self):
        """Such a copy shows its box saying so, prints it for whoever started it, and ends once the
        box is answered. With the running copy stopped it ended in half a second with status 255,
        no window and nothing printed."""
        for name, running in (("the running copy stopped", self.running_copy_stopped),
                              ("the lock held by a copy not listening yet", self.lock_held_not_listening)):
            with self.subTest(name), running():
                later = self.start_copies(1)[0]
                try:
                    self.monitor.wait_until(lambda: later.poll() is not None or shown_windows(later.pid),
                                            what="%s: the later copy's end or window" % name)
                    self.assertIsNone(later.poll(), "%s: ended with status %s and no window" % (name, later.returncode))
                    self.monitor.wait_until(lambda: self.answered(later), what="%s: the later copy's end" % name)
                    printed = later.communicate(timeout=60)[0]
                    self.assertNotEqual(later.returncode, 0, name)
                    self.assertEqual(printed, ALREADY_RUNNING, name)
                finally:
                    later.kill()
                    later.wait()
        self.assertEqual(self.started_count(), 1)


if __name__ == "__main__":
    main()
