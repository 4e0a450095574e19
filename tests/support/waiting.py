"""Waits with a deadline, for the python tests that drive the real programs: a condition is
asked again and again, and a test fails rather than hangs when it never holds."""

import time

# How long a wait for what a program does (a window, a line, a reply, its end) may last before it
# counts as a hang. Generous: the programs run under the sanitizers beside the whole suite, on a
# machine other sessions may load so that they get a small share of it, and these tests check
# what the programs do, not how fast.
WAIT_SECONDS = 300


def wait_for(condition, what, seconds=WAIT_SECONDS):
    """The condition's first true value, asked five times a second for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("waited in vain for " + what)
