#!/usr/bin/env python3
"""Checks what the Windows program's file tells the system about itself.

Usage: check_windows_executable.py PROGRAM.exe

Reads the file's headers: it must be a 64-bit x86 program of the windows
subsystem (no console of its own), and the libraries it imports must all be
the system's own, so that it runs on a bare system from wherever it lies.
Prints one line per check; exits non-zero if any fails.
"""

import struct
import sys

MACHINE_AMD64 = 0x8664
OPTIONAL_MAGIC_PE32_PLUS = 0x20B
SUBSYSTEMS = {2: "windows (GUI)", 3: "console"}
SUBSYSTEM_WINDOWS_GUI = 2
IMPORT_DIRECTORY = 1
# The system's own libraries: the kernel, graphics and windows, and the C
# runtime every copy of the system carries.
SYSTEM_LIBRARIES = {"kernel32.dll", "gdi32.dll", "user32.dll", "msvcrt.dll"}
# System libraries that the program loads only when a picture file asks for
# them (COM, and through it the imaging component), so that start-up does
# not pay for them: they must not be imported.
LOADED_ON_FIRST_FILE = {"ole32.dll", "windowscodecs.dll", "combase.dll"}


class Invalid(Exception):
    """The file is not what a program's file must be; the message says where."""


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise Invalid("no MZ signature at the start")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise Invalid(f"no PE signature at {pe:#x}")
        coff = pe + 4
        self.machine, self.section_count = struct.unpack_from("<HH", data, coff)
        optional_size = self.u16(coff + 16)
        optional = coff + 20
        self.magic = self.u16(optional)
        if self.magic != OPTIONAL_MAGIC_PE32_PLUS:
            raise Invalid(f"optional header magic {self.magic:#x}, not PE32+")
        self.subsystem = self.u16(optional + 68)
        directory_count = self.u32(optional + 108)
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                            for i in range(directory_count)]
        sections = optional + optional_size
        self.sections = []
        for i in range(self.section_count):
            at = sections + 40 * i
            virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from(
                "<IIII", data, at + 8)
            self.sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def offset(self, rva):
        for address, size, pointer in self.sections:
            if address <= rva < address + size:
                return pointer + rva - address
        raise Invalid(f"address {rva:#x} lies in no section")

    def text(self, rva):
        at = self.offset(rva)
        end = self.data.index(b"\0", at)
        return self.data[at:end].decode("ascii")

    def imported_libraries(self):
        if len(self.directories) <= IMPORT_DIRECTORY:
            return []
        rva, size = self.directories[IMPORT_DIRECTORY]
        if rva == 0 or size == 0:
            return []
        names = []
        at = self.offset(rva)
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if descriptor == (0, 0, 0, 0, 0):
                return names
            names.append(self.text(descriptor[3]))
            at += 20


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    failures = 0

    def report(ok, text):
        nonlocal failures
        print(("ok " if ok else "FAIL ") + text)
        failures += 0 if ok else 1

    try:
        pe = PeFile(data)
    except (Invalid, struct.error, ValueError) as error:
        print(f"FAIL {path} is not a program's file: {error}")
        return 1
    report(pe.machine == MACHINE_AMD64, f"machine {pe.machine:#x} (64-bit x86 is {MACHINE_AMD64:#x})")
    report(pe.subsystem == SUBSYSTEM_WINDOWS_GUI,
           f"subsystem {pe.subsystem}, {SUBSYSTEMS.get(pe.subsystem, 'other')}")
    try:
        libraries = pe.imported_libraries()
    except (Invalid, struct.error, ValueError) as error:
        report(False, f"import directory unreadable: {error}")
        return 1
    foreign = sorted(name for name in libraries if name.lower() not in SYSTEM_LIBRARIES)
    report(bool(libraries) and not foreign,
           f"imports {', '.join(libraries) or 'nothing'}" +
           (f"; not the system's: {', '.join(foreign)}" if foreign else ""))
    early = sorted(name for name in libraries if name.lower() in LOADED_ON_FIRST_FILE)
    report(not early, "the picture codecs' libraries are loaded on the first file, not imported" +
           (f": imports {', '.join(early)}" if early else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
