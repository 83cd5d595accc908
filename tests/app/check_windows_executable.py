#!/usr/bin/env python3
"""Checks what the Windows program's file tells the system about itself.

Usage: check_windows_executable.py PROGRAM.exe --licence LICENSE

Reads the file's headers: it must be a 64-bit x86 program of the windows
subsystem (no console of its own), marked as one that runs in a remote
desktop session as it is, and the libraries it imports must all be the
system's own, so that it runs on a bare system from wherever it lies.
Reads its resource section: every resource stored in Polish; the version
information's name of the program and its copyright holder and notice,
which are LICENSE's; and the manifest's common controls, run level,
supported systems and density awareness.
Prints one line per check; exits non-zero if any fails.
"""

import argparse
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

MACHINE_AMD64 = 0x8664
OPTIONAL_MAGIC_PE32_PLUS = 0x20B
SUBSYSTEMS = {2: "windows (GUI)", 3: "console"}
SUBSYSTEM_WINDOWS_GUI = 2
IMPORT_DIRECTORY = 1
RESOURCE_DIRECTORY = 2
DLL_CHARACTERISTICS_TERMINAL_SERVER_AWARE = 0x8000
RT_VERSION = 16
RT_MANIFEST = 24
LANGUAGE_POLISH = 0x415

# What the version information says of the program, beside what LICENSE
# says of its holder.
PROGRAM_NAME = "Odejmowanie bitmap"
# The manifest's elements and the systems it names: Vista, 7, 8, 8.1, and
# 10 and 11.
ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
ASSEMBLY_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SUPPORTED_SYSTEMS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                   "version": "6.0.0.0", "publicKeyToken": "6595b64144ccf1df"}
DPI_SETTINGS = {
    "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware": "true",
    "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness": "PerMonitorV2, System",
}
# The system's own libraries: the kernel, graphics and windows, and the C
# runtime every copy of the system carries.
SYSTEM_LIBRARIES = {"kernel32.dll", "gdi32.dll", "user32.dll", "msvcrt.dll"}
# System libraries that the program loads only when a picture file asks for
# them (COM, and through it the imaging component), so that start-up does
# not pay for them: they must not be imported.
LOADED_ON_FIRST_FILE = {"ole32.dll", "windowscodecs.dll", "combase.dll"}
# The shell's library, which reads files dropped on the window: loaded when
# the first drop arrives, not imported.
LOADED_ON_FIRST_DROP = {"shell32.dll"}
# Those that it loads only when a screen reader first asks for the window's
# objects (the accessibility library, COM's automation types): not imported
# either.
LOADED_ON_FIRST_CLIENT = {"oleacc.dll", "oleaut32.dll", "ole32.dll"}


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
        self.dll_characteristics = self.u16(optional + 70)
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

    def resources(self):
        """Every resource as (type, name, language, bytes); a type or a name
        is a number, or a string when the directory gives it one."""
        if len(self.directories) <= RESOURCE_DIRECTORY:
            return []
        rva, size = self.directories[RESOURCE_DIRECTORY]
        if rva == 0 or size == 0:
            return []
        base = self.offset(rva)

        def entries(at):
            named, numbered = struct.unpack_from("<HH", self.data, base + at + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                if name & 0x80000000:
                    length = self.u16(base + (name & 0x7FFFFFFF))
                    start = base + (name & 0x7FFFFFFF) + 2
                    name = self.data[start:start + 2 * length].decode("utf-16-le")
                yield name, target

        found = []
        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                for language, leaf in entries(languages & 0x7FFFFFFF):
                    if leaf & 0x80000000:
                        raise Invalid(f"resource {kind}/{name}/{language} goes one level too deep")
                    data_rva, data_size = struct.unpack_from("<II", self.data, base + leaf)
                    at = self.offset(data_rva)
                    found.append((kind, name, language, self.data[at:at + data_size]))
        return found


def version_strings(block):
    """The string table of a version resource: {key: value}, from every
    language's block."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        # A text value counts its length in characters, a binary one in bytes.
        value_size = 2 * value_length if kind == 1 else value_length
        value = block[value_at:value_at + value_size]
        children = []
        child = (value_at + value_size + 3) & ~3
        while child < end:
            children.append(node(child))
            child = (child + struct.unpack_from("<H", block, child)[0] + 3) & ~3
        return key, value, children

    key, _, children = node(0)
    if key != "VS_VERSION_INFO":
        raise Invalid(f"the version resource begins with {key!r}")
    strings = {}
    for name, _, tables in children:
        if name == "StringFileInfo":
            for _, _, values in tables:
                for text_key, text, _ in values:
                    strings[text_key] = text.decode("utf-16-le").rstrip("\0")
    return strings


def manifest_facts(text):
    """What the manifest says, as (what, found, wanted) triples."""
    root = ElementTree.fromstring(text)
    identities = [element.attrib for element in root.iterfind(
        f"{ASSEMBLY}dependency/{ASSEMBLY}dependentAssembly/{ASSEMBLY}assemblyIdentity")]
    controls = [{k: v for k, v in identity.items() if k in COMMON_CONTROLS}
                for identity in identities]
    levels = [element.attrib for element in root.iter(f"{ASSEMBLY_V3}requestedExecutionLevel")]
    systems = {element.get("Id", "").lower() for element in root.iterfind(
        f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/{COMPATIBILITY}supportedOS")}
    settings = {}
    for parent in root.iter(f"{ASSEMBLY_V3}windowsSettings"):
        settings.update({child.tag: (child.text or "").strip() for child in parent})
    return [
        ("the common controls it depends on", controls, [COMMON_CONTROLS]),
        ("its run level", levels, [{"level": "asInvoker", "uiAccess": "false"}]),
        ("the systems it supports", sorted(systems), sorted(SUPPORTED_SYSTEMS)),
        ("its density settings", settings, DPI_SETTINGS),
    ]


def licence_notice(path):
    """LICENSE's copyright notice, and the holder it names after the years."""
    with open(path, encoding="utf-8") as f:
        match = re.search(r"^(Copyright \(c\) [0-9][0-9, -]*[0-9] +(.+))$", f.read(), re.M)
    if match is None:
        raise SystemExit(f"{path} names no years and copyright holder")
    return match.group(1), match.group(2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--licence", required=True)
    args = parser.parse_args()
    path = args.program
    notice, holder = licence_notice(args.licence)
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
    early = sorted(name for name in libraries if name.lower() in LOADED_ON_FIRST_DROP)
    report(not early, "the shell's library is loaded on the first drop, not imported" +
           (f": imports {', '.join(early)}" if early else ""))
    asked = sorted(name for name in libraries if name.lower() in LOADED_ON_FIRST_CLIENT)
    report(not asked, "the accessibility libraries are loaded when a screen reader first asks, "
           "not imported" + (f": imports {', '.join(asked)}" if asked else ""))
    report(bool(pe.dll_characteristics & DLL_CHARACTERISTICS_TERMINAL_SERVER_AWARE),
           f"DLL characteristics {pe.dll_characteristics:#06x}: terminal-server aware "
           f"({DLL_CHARACTERISTICS_TERMINAL_SERVER_AWARE:#06x})")

    try:
        resources = pe.resources()
    except (Invalid, struct.error, ValueError, UnicodeDecodeError) as error:
        report(False, f"resource section unreadable: {error}")
        return 1
    foreign = [f"{kind}/{name}: {language:#x}" for kind, name, language, _ in resources
               if language != LANGUAGE_POLISH]
    report(bool(resources) and not foreign,
           f"{len(resources)} resources, every one in Polish" +
           (f"; not: {', '.join(foreign)}" if foreign else ""))

    def the_one(kind, what):
        blocks = [block for k, name, _, block in resources if k == kind and name == 1]
        report(len(blocks) == 1, f"one {what} resource, number 1 (found {len(blocks)})")
        return blocks[0] if len(blocks) == 1 else None

    version = the_one(RT_VERSION, "version")
    if version is not None:
        try:
            strings = version_strings(version)
        except (Invalid, struct.error, ValueError, UnicodeDecodeError) as error:
            report(False, f"version resource unreadable: {error}")
            strings = {}
        for key, wanted in (("FileDescription", PROGRAM_NAME), ("ProductName", PROGRAM_NAME),
                            ("CompanyName", holder), ("LegalCopyright", notice)):
            found = strings.get(key)
            report(found == wanted, f"{key} {found!r}" +
                   ("" if found == wanted else f", not {wanted!r}"))

    manifest = the_one(RT_MANIFEST, "manifest")
    if manifest is not None:
        try:
            facts = manifest_facts(manifest)
        except ElementTree.ParseError as error:
            report(False, f"the manifest is no XML: {error}")
            facts = []
        for what, found, wanted in facts:
            report(found == wanted, f"the manifest names {what}: {found}" +
                   ("" if found == wanted else f", not {wanted}"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
