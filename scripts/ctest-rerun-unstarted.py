#!/usr/bin/env python3
"""Runs a build's tests through CTest, and once more, alone, those that
never started: under load Wine now and then fails to start a test's process
at all, and such a test fails at once (in under a second) having said
nothing. Any other failure, one that said something, ran longer, timed out
or found no program, fails the run as it stands; so does a test that fails
again when run once more.

Usage: ctest-rerun-unstarted.py BUILD-DIR [CTEST-OPTION...]
The options (-j, say) go to both runs. Exit code 0 when every test passed,
in the first run or in the second.
"""

import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# A test that took longer than this started; its failure is its own.
UNSTARTED_SECONDS = 1.0
# The characters that CTest's regular expressions give a meaning.
REGEX_SPECIAL = re.compile(r"([\\^$.|?*+()\[\]{}])")


def run(build, options, *more):
    """One CTest run: its exit code, the tests that failed, by name, and
    each test's status, time and output (from its JUnit report)."""
    # What the last run left must not pass for this run's failures.
    failed_log = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
    if os.path.exists(failed_log):
        os.remove(failed_log)
    with tempfile.TemporaryDirectory(prefix="ctest-results-") as folder:
        junit = os.path.join(folder, "results.xml")
        code = subprocess.run(["ctest", "--test-dir", build, "--output-on-failure", *options,
                               "--output-junit", junit, *more]).returncode
        found = {}
        if os.path.exists(junit):
            for case in ElementTree.parse(junit).getroot().iter("testcase"):
                out = case.find("system-out")
                found[case.get("name")] = (case.get("status"), float(case.get("time") or 0),
                                           (out.text or "") if out is not None else "")
    failed = []
    if os.path.exists(failed_log):
        with open(failed_log, encoding="utf-8", errors="replace") as log:
            # Each line is NUMBER:NAME.
            failed = [line.rstrip("\n").split(":", 1)[1] for line in log if ":" in line]
    return code, failed, found


def never_started(result):
    status, seconds, output = result
    return status == "fail" and seconds < UNSTARTED_SECONDS and not output.strip()


def exact_names(names):
    return "^(" + "|".join(REGEX_SPECIAL.sub(r"\\\1", name) for name in names) + ")$"


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, options = argv[1], argv[2:]
    code, failed, found = run(build, options)
    if code == 0:
        return 0
    if not failed:
        return code  # CTest itself failed, not a test
    unstarted = [name for name in failed if name in found and never_started(found[name])]
    real = [name for name in failed if name not in unstarted]
    if unstarted:
        print(f"\nNever started (failed in under {UNSTARTED_SECONDS:g} s with no output), "
              f"so run once more: {', '.join(unstarted)}", flush=True)
        again, failed_again, _ = run(build, options, "-R", exact_names(unstarted))
        if again != 0:
            real += failed_again or unstarted
    if real:
        print(f"\nFailed: {', '.join(real)}", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
