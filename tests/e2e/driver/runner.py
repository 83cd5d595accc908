"""What a driver script does around its checks: a signal that stops it,
the tools it needs, and its session opened, handed to the checks and
closed, whatever happens on the way."""

import shutil
import signal
import time

from .common import CheckFailed, Stop, on_signal


def stop_on_signals():
    """A signal ends the driver through Stop, so that everything it started
    is ended and reaped on the way out."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, on_signal)


def missing_tools(label, tools):
    """Whether any of the tools is not on the PATH; says which, as a
    failure."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"FAIL {label}: missing tools: {' '.join(missing)}", flush=True)
    return bool(missing)


def run_in_session(label, session, workdir, checks):
    """Opens the session and hands it to checks, which makes them and
    returns how many failed; then closes the session and removes the work
    folder. A failure to set up, or a signal, counts as one failed check.
    Prints the run's last line; the exit code."""
    started = time.monotonic()
    try:
        session.open()
        print(f"# {label}: X server {session.display}", flush=True)
        failures = checks(session)
    except CheckFailed as failure:
        print(f"FAIL {label}: setting up: {failure}", flush=True)
        failures = 1
    except Stop as stop:
        print(f"FAIL {label}: {stop}", flush=True)
        failures = 1
    finally:
        session.close()
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"# {label}: {'all checks passed' if failures == 0 else f'{failures} failed'} "
          f"in {time.monotonic() - started:.1f} s", flush=True)
    return 0 if failures == 0 else 1
