#!/usr/bin/env python3
"""What Windows' loader sees in each program, read with objdump -p: every
imported function must be on the list of allowed imports with a Windows no
newer than 7 (a new import fails until it is listed with its version); the
program is PE32 for x86 and PE32+ for x64; it keeps address-space
randomisation and no-execute data (and high-entropy addresses on x64, the
large address space for 32-bit programs on x86); it carries resources.

usage: check_executables.py OBJDUMP ARCH ALLOWED_LIST EXE..."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from checks import check, failures  # noqa: E402

WINDOWS_7_OR_OLDER = {"2000", "XP", "Vista", "7"}
DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT = 0x40, 0x20, 0x100
LARGE_ADDRESS_AWARE = 0x20



def allowed_imports(path):
    allowed = {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if line:
            dll, function, version = line
            allowed[(dll.lower(), function)] = version
    return allowed


def read_headers(objdump, exe):
    text = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    imports, dll = [], None
    for line in text.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            dll = named.group(1).lower()
            continue
        entry = re.match(r"\t[0-9a-f]+\t +\d+ +(\S+)", line)
        if dll and entry:
            imports.append((dll, entry.group(1)))
    fields = {}
    for name in ("Magic", "Characteristics", "DllCharacteristics"):
        found = re.search(r"^%s\s+(?:0x)?([0-9a-fA-F]+)" % name, text, re.M)
        fields[name] = int(found.group(1), 16) if found else None
    resources = re.search(r"^Entry 2 ([0-9a-f]+) ([0-9a-f]+) Resource Directory", text, re.M)
    fields["resources"] = bool(resources and int(resources.group(2), 16) > 0)
    return imports, fields


def main():
    objdump, arch, allowed_path, exes = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    allowed = allowed_imports(allowed_path)
    for exe in exes:
        name = "%s (%s)" % (exe.rsplit("/", 1)[-1], arch)
        imports, fields = read_headers(objdump, exe)
        check(bool(imports), "%s: imports read" % name)
        unlisted = sorted("%s!%s" % i for i in imports if i not in allowed)
        check(not unlisted, "%s: every import is listed%s" % (name, ": new " + ", ".join(unlisted) if unlisted else ""))
        newer = sorted("%s!%s (%s)" % (i[0], i[1], allowed[i]) for i in imports
                       if i in allowed and allowed[i] not in WINDOWS_7_OR_OLDER)
        check(not newer, "%s: no import newer than Windows 7%s" % (name, ": " + ", ".join(newer) if newer else ""))
        magic = {"x86": 0x10B, "x64": 0x20B}[arch]
        check(fields["Magic"] == magic, "%s: %s" % (name, "PE32" if arch == "x86" else "PE32+"))
        dll = fields["DllCharacteristics"] or 0
        check(dll & DYNAMIC_BASE and dll & NX_COMPAT, "%s: DYNAMIC_BASE and NX_COMPAT (0x%x)" % (name, dll))
        if arch == "x64":
            check(dll & HIGH_ENTROPY_VA, "%s: HIGH_ENTROPY_VA" % name)
        else:
            check((fields["Characteristics"] or 0) & LARGE_ADDRESS_AWARE, "%s: LARGE_ADDRESS_AWARE" % name)
        check(fields["resources"], "%s: a resource section" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
