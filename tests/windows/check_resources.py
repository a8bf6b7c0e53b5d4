#!/usr/bin/env python3
"""The resources of both programs as Windows reads them (read_resources.exe
under Wine): a manifest, an icon, and version information in Chinese and
English with the project's version.

usage: check_resources.py READ_RESOURCES_EXE VERSION EXAMTEXT_EXE EXAMTEXT_CLI_EXE"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from checks import check, failures  # noqa: E402
WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "wine-run.sh")


def main():
    reader, version, window, cli = sys.argv[1:5]
    for exe, zh in ((window, "获取砚衡网题目"), (cli, "获取砚衡网题目（命令行）")):
        name = os.path.basename(exe)
        result = subprocess.run([WINE, reader, exe], capture_output=True, timeout=120)
        lines = result.stdout.decode("utf-8", "replace").splitlines()
        print("\n".join("  " + line for line in lines))
        facts = dict(line.split(" ", 1) for line in lines if " " in line and "=" not in line.split(" ", 1)[0])
        values = dict(line.split("=", 1) for line in lines if "=" in line)
        check(result.returncode == 0, "%s: read" % name)
        check(int(facts.get("manifest", "0")) > 0, "%s: a manifest" % name)
        check(int(facts.get("icons", "0")) >= 1, "%s: an icon" % name)
        check(values.get("080404b0 FileDescription") == zh, "%s: 文件说明 %s" % (name, zh))
        check(values.get("080404b0 ProductName") == "获取砚衡网题目", "%s: 产品名称" % name)
        check(values.get("040904b0 FileDescription", "").startswith("examtext"), "%s: an English description" % name)
        for block in ("080404b0", "040904b0"):
            check(values.get(block + " FileVersion") == version and values.get(block + " ProductVersion") == version,
                  "%s: version %s in %s" % (name, version, block))
        check(values.get("080404b0 OriginalFilename") == name, "%s: its file name" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
