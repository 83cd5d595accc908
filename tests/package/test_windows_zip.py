#!/usr/bin/env python3
"""Makes the Windows program's zip, checks what it holds, and runs the
program unpacked from it under Wine, on an X server and in a Wine session of
its own (the end-to-end driver's): it paints its panes and ends with 0 when
its window is closed.

Usage: test_windows_zip.py --build DIR --source DIR --wine-prefix DIR
         --windows-probe EXE --send-delete-window PATH --picture-a BMP
         --picture-b BMP
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

# The end-to-end driver's session, its checks and their report, read from
# there without compiling them into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from driver import click_checks, closing_checks  # noqa: E402
from driver.common import CheckFailed  # noqa: E402
from driver.context import Context  # noqa: E402
from driver.session import Session  # noqa: E402

FOLDER = "odejmowanie-{version}-windows-x86_64"


def fail(text):
    print(f"FAIL {text}", flush=True)
    sys.exit(1)


def version_of(build):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    fail("the build's cache names no project version")


def make_zip(build, work):
    out = os.path.join(work, "package")
    made = subprocess.run(["cpack", "-G", "ZIP", "-B", out], cwd=build, capture_output=True,
                          text=True)
    if made.returncode != 0:
        fail(f"cpack failed: {made.stdout[-800:]}{made.stderr[-800:]}")
    zips = [name for name in os.listdir(out) if name.endswith(".zip")]
    if len(zips) != 1:
        fail(f"cpack made {zips}, not one zip")
    return os.path.join(out, zips[0])


def users_text(source, version):
    """The text for Windows users as the zip must carry it: the repository's
    copy with the version filled in and Windows line ends."""
    with open(os.path.join(source, "packaging", "README-windows.txt"), "rb") as f:
        text = f.read()
    if b"\r" in text:
        fail("packaging/README-windows.txt has CR line ends of its own")
    return text.replace(b"@PROJECT_VERSION@", version.encode()).replace(b"\n", b"\r\n")


def check_contents(path, folder, source, version):
    with zipfile.ZipFile(path) as archive:
        names = sorted(name for name in archive.namelist() if not name.endswith("/"))
        expected = sorted(f"{folder}/{name}"
                          for name in ("odejmowanie.exe", "README.txt", "LICENSE.txt"))
        if names != expected:
            fail(f"the zip holds {names}, not {expected}")

        readme = archive.read(f"{folder}/README.txt")
        if readme != users_text(source, version):
            fail("the zip's README.txt is not packaging/README-windows.txt with the version "
                 f"and Windows line ends: {readme[:200]!r}")
        # It sends the user to the folder and the files the zip really holds.
        for wanted in (folder, "odejmowanie.exe", "LICENSE.txt"):
            if wanted.encode() not in readme.replace(b"\r\n", b" "):
                fail(f"the zip's README.txt does not name {wanted}")

        with open(os.path.join(source, "LICENSE"), "rb") as f:
            if archive.read(f"{folder}/LICENSE.txt") != f.read():
                fail("the zip's LICENSE.txt differs from the repository's LICENSE")
    print("ok the zip holds the program, the text for Windows users and the licence: "
          f"{os.path.basename(path)}")


def check_program_file(program, source):
    checker = os.path.join(source, "tests", "app", "check_windows_executable.py")
    checked = subprocess.run([sys.executable, checker, program, "--licence",
                              os.path.join(source, "LICENSE")], capture_output=True, text=True)
    if checked.returncode != 0:
        fail(f"the unpacked program: {checked.stdout.strip()}{checked.stderr.strip()}")
    print("ok the unpacked program is a 64-bit program of the windows subsystem "
          "importing the system's libraries only, with its version information and manifest")


def run_unpacked(args, program, work):
    session = Session(False, os.path.join(work, "session"), args.wine_prefix,
                              args.windows_probe)
    os.makedirs(session.workdir, exist_ok=True)
    try:
        session.open()
        checks_args = argparse.Namespace(
            program=program, picture_a=args.picture_a, picture_b=args.picture_b,
            send_delete_window=args.send_delete_window,
            artefacts=os.path.join(work, "artefacts"))
        context = Context(session, checks_args, label="zip")
        context.report("the unpacked program paints panes A and B, pane C empty",
                       click_checks.panes)
        context.report("the unpacked program ends with 0 when its window is closed",
                       closing_checks.DELETE_WINDOW.run)
        return context.failures
    except CheckFailed as failure:
        fail(f"setting up: {failure}")
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("build", "source", "wine-prefix", "windows-probe", "send-delete-window",
                 "picture-a", "picture-b"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="odej-zip-")
    try:
        version = version_of(args.build)
        folder = FOLDER.format(version=version)
        path = make_zip(args.build, work)
        check_contents(path, folder, args.source, version)
        unpacked = os.path.join(work, "unpacked")
        with zipfile.ZipFile(path) as archive:
            archive.extractall(unpacked)
        program = os.path.join(unpacked, folder, "odejmowanie.exe")
        check_program_file(program, args.source)
        failures = run_unpacked(args, program, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
