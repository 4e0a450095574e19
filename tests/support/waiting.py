"""Waits with a deadline, for the python tests that drive the real programs: a condition is
asked again and again, and a test fails rather than hangs when it never holds."""

import time


def wait_for(condition, what, seconds=120):
    """The condition's first true value, asked five times a second for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("waited in vain for " + what)
