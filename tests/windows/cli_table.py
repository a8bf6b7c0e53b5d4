#!/usr/bin/env python3
"""examtext-cli.exe as a Windows console tool, against the Linux build.

Statuses: a table of invocations run through both builds (Wine for the
Windows one), status and standard output compared byte for byte, and the
diagnostic's words where the reason matters.
Console: on a console of its own the text reads right under any code page
(the screen read back with ReadConsoleOutputCharacterW), and started as
Explorer starts it (no arguments, alone on its console) it says what it is
and waits for a key.

usage: cli_table.py LINUX_CLI WINDOWS_CLI CONSOLE_SCREEN_EXE PAGES_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from desktop import start_xvfb  # noqa: E402
from checks import check, failures  # noqa: E402
from window_e2e_wine import WINE, restart_wine_server, windows_path  # noqa: E402
DEADLINE = 120


def run(command, stdin=None, lang="zh_CN.UTF-8"):
    result = subprocess.run(command, input=stdin, capture_output=True, timeout=DEADLINE,
                            env=dict(os.environ, EXAMTEXT_WINE_LANG=lang))
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def statuses(linux, windows, pages, work):
    folder = os.path.join(work, "a folder")
    os.makedirs(folder)
    # A GBK page whose text holds 0x1A as the second byte of a character and
    # lines that end in CR LF: read as text, standard input would end there.
    binary = open(os.path.join(pages, "basic-gbk.html"), "rb").read().replace(b"<body>", b"<body>\x81\x1a", 1)
    binary_page = os.path.join(work, "binary.html")
    open(binary_page, "wb").write(binary)
    cases = [
        # name, arguments, standard input, the words the diagnostic holds
        ("no argument", [], None, "usage"),
        ("an unknown option", ["--nonsense"], None, "unknown option"),
        ("a missing file", [os.path.join(work, "missing.html")], None, "missing, or no permission"),
        ("a folder", [folder], None, "is a folder"),
        ("a UTF-16 page", [os.path.join(pages, "utf16le-bom.html")], None, ""),
        ("a page with no list", [os.path.join(pages, "no-marker.html")], None, "no question list"),
        ("a page through standard input", ["-"], open(os.path.join(pages, "basic-utf8.html"), "rb").read(), ""),
        ("binary standard input", ["--gbk", "-"], binary, ""),
        ("an empty standard input", ["-"], b"", "no question list"),
        ("the help", ["--help"], None, ""),
        ("several pages, the worst status", [os.path.join(pages, "basic-utf8.html"),
                                             os.path.join(pages, "no-marker.html"), folder], None, "is a folder"),
    ]
    for name, args, stdin, words in cases:
        ls, lout, lerr = run([linux] + args, stdin)
        ws, wout, werr = run([WINE, windows] + [windows_path(a) for a in args], stdin)
        check(ls == ws and lout == wout,
              "%s: status %d and %d bytes on both (Windows: %d, %d bytes)" % (name, ls, len(lout), ws, len(wout)))
        check(words in werr, "%s: the Windows diagnostic says %r (%r)" % (name, words, werr.strip()[:120]))
    ws, wout, _ = run([WINE, windows, "-"], binary)
    check(ws == 0 and "正确".encode() in wout, "standard input is read whole, in binary (status %d)" % ws)


def console(windows, screen, pages, work):
    expected = open(os.path.join(pages, "basic-expected-utf8.txt"), "rb").read().decode("utf-8")
    shown = [line.rstrip(" ") for line in expected.replace("\r\n", "\n").split("\n")]
    out = os.path.join(work, "screen.txt")
    for lang in ("zh_CN.UTF-8", "en_US.UTF-8"):
        for option in ([], ["--gbk"]):
            status, _, _ = run([WINE, screen, windows_path(out), windows, *option,
                                windows_path(os.path.join(pages, "basic-utf8.html"))], lang=lang)
            seen = open(out, "rb").read().decode("utf-8", "replace").split("\n")
            check(status == 0 and seen[:len(shown) - 1] == shown[:-1],
                  "on a console under %s%s, the text reads right (status %d): %r" %
                  (lang, " with --gbk" if option else "", status, seen[:3]))
    status, _, _ = run([WINE, screen, windows_path(out), "--alone", windows])
    seen = open(out, "rb").read().decode("utf-8", "replace")
    check(status == 64 and "examtext-cli：" in seen and "usage:" in seen and "按任意键关闭" in seen,
          "started as Explorer starts it, it says what it is and waits for a key (status %d)" % status)


def main():
    linux, windows, screen, pages = sys.argv[1:5]
    work = tempfile.mkdtemp(prefix="examtext-cli-table-")
    # Wine's consoles need a display, as they would a screen.
    server, os.environ["DISPLAY"] = start_xvfb()
    restart_wine_server()  # Wine's consoles use the server's display
    try:
        statuses(linux, windows, os.path.abspath(pages), work)
        console(windows, screen, os.path.abspath(pages), work)
    except subprocess.TimeoutExpired as problem:
        check(False, "a run that did not end: %s" % problem)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
