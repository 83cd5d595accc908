"""What every part of the driver uses: the failure of a check, the driver's
stop on a signal, the tie of every child process to the driver, and waiting
on a condition."""

import ctypes
import signal
import time

# How long any one wait may take, and how often it looks.
DEADLINE = 5.0
POLL = 0.05


class CheckFailed(Exception):
    """A check's expectation did not hold; the message says how."""


class Stop(BaseException):
    """A signal asked the driver to stop."""


def on_signal(number, _frame):
    raise Stop(f"stopped by signal {number}")


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def die_with_driver():
    # Runs in the child before exec: should the driver itself be killed
    # outright, the kernel ends its children too.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def poll_until(condition, deadline=DEADLINE):
    """Calls condition until it returns something true or the deadline
    passes; returns that value, or the last (false) one."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(POLL)
