#!/usr/bin/env python3
"""Copies of the real tessivane under Xvfb started at the same instant on one folder, try after
try: one gets through to its main window; every other copy shows one message (that another copy
runs), writes nothing in the day log, and ends as soon as the message is answered. Between tries
the copy that got through is killed (kill -9), so each later try starts on the lock file a crash
left, once with that file left empty, as a crash right after its creation leaves it."""

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from running_monitor import MonitorTest, is_main_window, main, shown_windows, xdotool  # noqa: E402

COPIES = 3
# What each try finds in the folder besides what the previous try left: (name, lock file text).
TRIES = [("a fresh folder", None), ("the lock a killed copy left", None),
         ("a lock file a crash left empty", ""), ("the lock a killed copy left, again", None)]
# Windows a copy shows late enough to be missed are looked for this long after the race settled.
LATE_WINDOW_SECONDS = 1.5
# A refused copy that still runs this long after its message was answered has not ended promptly.
END_SECONDS = 10


class CopiesStartedTogetherTest(MonitorTest):
    def start_copies(self):
        return [subprocess.Popen([self.program], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, env=self.monitor.environment(), text=True)
                for _ in range(COPIES)]

    def started_count(self):
        return self.monitor.day_log().count(" - INICIADO\r\n")

    def race(self, name):
        """Starts the copies together and checks the race's outcome; returns the copy that got
        through, still running."""
        started_before = self.started_count()
        copies = self.start_copies()
        try:
            self.monitor.wait_until(lambda: self.settled(copies), what="every copy's window (%s)" % name)
            time.sleep(LATE_WINDOW_SECONDS)
            windows = [shown_windows(copy.pid) for copy in copies]
            described = "%s: %s" % (name, ["copy %d: %s" % (copy.pid, sorted(shown.values()))
                                           for copy, shown in zip(copies, windows)])
            winners = [copy for copy, shown in zip(copies, windows) if any(map(is_main_window, shown.values()))]
            self.assertEqual(len(winners), 1, described)
            # The copy that got through shows its main window alone, every other copy its message.
            self.assertEqual([len(shown) for shown in windows], [1] * COPIES, described)
            self.assertEqual(self.started_count() - started_before, 1, "%s: %s" % (name, self.monitor.day_log()))
            for copy, shown in zip(copies, windows):
                if copy not in winners:
                    self.answer_and_expect_the_end(copy, next(iter(shown)))
            return winners[0]
        except BaseException:
            for copy in copies:
                copy.kill()
                copy.wait()
            raise

    @staticmethod
    def settled(copies):
        for copy in copies:
            if copy.poll() is not None:
                raise AssertionError("copy %d ended before its message was answered (status %d): %r"
                                     % (copy.pid, copy.returncode, copy.communicate()[0][-2000:]))
        return sum(any(map(is_main_window, shown_windows(copy.pid).values())) for copy in copies) == 1 and all(
            shown_windows(copy.pid) for copy in copies)

    def answer_and_expect_the_end(self, copy, box):
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "--clearmodifiers", "Return")
        try:
            status = copy.wait(timeout=END_SECONDS)
        except subprocess.TimeoutExpired:
            still = shown_windows(copy.pid)
            copy.kill()
            raise AssertionError("a refused copy still ran %d s after its message was answered, showing %r"
                                 % (END_SECONDS, still))
        printed = copy.communicate()[0]
        self.assertNotEqual(status, 0)
        self.assertEqual(printed, "", "a refused copy tells only that another copy runs")

    def test_of_copies_started_together_one_gets_through_and_the_others_end_once_told(self):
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


if __name__ == "__main__":
    main()
