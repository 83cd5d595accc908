#!/usr/bin/env python3
"""scripts/ctest-rerun-unstarted.py on small CTest projects of its own: a
test that failed at once with no output is run once more, alone, and
passes the run if it passes then; any other failure fails the run.

Usage: test_ctest_rerun_unstarted.py SCRIPT
"""

import os
import shlex
import subprocess
import sys
import tempfile

# What each test does, in sh; each first counts its run in runs/NAME.
PASSES = "echo fine"
FAILS_WITH_OUTPUT = "echo broken; exit 1"
SILENT_THE_FIRST_TIME = '[ "$(wc -l < "$runs")" -gt 1 ] && echo fine'
SILENT_EVERY_TIME = "exit 1"
SILENT_BUT_SLOW = "sleep 1.2; exit 1"

# Each case: its tests (name, what it does), the exit code, and how many
# times each test ran. The names carry what CTest's patterns give a meaning
# to (a dot, a slash, brackets), beside names those would match unescaped.
CASES = [
    ("a silent failure at once is run again and then passes",
     [("Suite.silent/0", SILENT_THE_FIRST_TIME), ("SuiteXsilent/0", PASSES),
      ("passes (x)", PASSES)],
     0, {"Suite.silent/0": 2, "SuiteXsilent/0": 1, "passes (x)": 1}),
    ("a failure with output fails and is not run again; the silent one beside it is",
     [("fails_with_output", FAILS_WITH_OUTPUT), ("silent", SILENT_THE_FIRST_TIME)],
     1, {"fails_with_output": 1, "silent": 2}),
    ("a silent failure at once that fails again fails",
     [("silent", SILENT_EVERY_TIME)],
     1, {"silent": 2}),
    ("a silent failure that took over a second is the test's own and fails",
     [("slow", SILENT_BUT_SLOW)],
     1, {"slow": 1}),
    ("a test whose program is not there fails",
     [("missing", None)],
     1, {}),
]


def bracket(text):
    # CMake's bracket argument: taken as it stands.
    return "[==[" + text + "]==]"


def make_project(folder, tests):
    """A CTest project without a build: the test file CTest reads."""
    runs = os.path.join(folder, "runs")
    os.makedirs(runs)
    lines = []
    for number, (name, action) in enumerate(tests):
        if action is None:
            lines.append(f"add_test({bracket(name)} {bracket(os.path.join(folder, 'none'))})")
            continue
        count = os.path.join(runs, str(number))
        script = f"runs={shlex.quote(count)}; echo run >> \"$runs\"; {action}"
        lines.append(f"add_test({bracket(name)} /bin/sh -c {bracket(script)})")
    with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as testfile:
        testfile.write("\n".join(lines) + "\n")


def run_counts(folder, tests):
    counts = {}
    for number, (name, action) in enumerate(tests):
        if action is None:
            continue
        path = os.path.join(folder, "runs", str(number))
        counts[name] = 0
        if os.path.exists(path):
            with open(path) as runs:
                counts[name] = len(runs.readlines())
    return counts


def main():
    script = sys.argv[1]
    failures = 0
    for title, tests, want_code, want_counts in CASES:
        with tempfile.TemporaryDirectory(prefix="odej-rerun-") as folder:
            make_project(folder, tests)
            result = subprocess.run([sys.executable, script, folder, "-j4"],
                                    capture_output=True, text=True)
            counts = run_counts(folder, tests)
        wrong = []
        if result.returncode != want_code:
            wrong.append(f"exit code {result.returncode}, not {want_code}")
        if counts != want_counts:
            wrong.append(f"runs {counts}, not {want_counts}")
        if wrong:
            failures += 1
            print(f"FAIL {title}: {'; '.join(wrong)}\n{result.stdout}{result.stderr}")
        else:
            print(f"ok {title}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
