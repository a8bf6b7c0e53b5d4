#!/usr/bin/env python3
"""No library is taken from beside the programs or from the current folder.

A folder stands for the Downloads folder: the two programs in it, and beside
them a planted library (planted.dll, which leaves "<its path>.loaded" when
Windows loads it) under each name the programs might load that is not one of
Windows' known libraries; the current folder holds the same (see
TAKEN_BY_WINE_AT_START for the one exception). With Wine told
to prefer such libraries to its own (as Windows prefers the program's
folder), the command-line program reads a page, the window program shows
its open dialog and closes, and the open dialog with a preview pane is shown
through CommonDialog and closed: no marker may appear. First, a program
that loads uxtheme.dll by name without the restriction must leave a marker:
the proof that a planted library would be taken.

usage: dll_planting.py OBJDUMP PLANTED_DLL EXAMTEXT_EXE EXAMTEXT_CLI_EXE OPEN_PREVIEW_EXE PAGE"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import desktop  # noqa: E402
from desktop import DIALOG_TITLE, WINDOW_TITLE, check, start_xvfb, until, visible_window, window_gone, xdotool  # noqa: E402
import x11  # noqa: E402
from window_e2e_wine import restart_wine_server  # noqa: E402

WINE = os.path.join(HERE, "..", "..", "tools", "wine-run.sh")
desktop.DEADLINE = 60.0

# The libraries Windows 7 loads from the system folder whatever the search
# order (HKLM\System\CurrentControlSet\Control\Session Manager\KnownDLLs,
# and what they need).
KNOWN = {"advapi32.dll", "clbcatq.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll",
         "lpk.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
         "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "urlmon.dll", "user32.dll",
         "usp10.dll", "wininet.dll", "wldap32.dll", "ws2_32.dll", "ntdll.dll", "kernelbase.dll"}
# Libraries a manifest, a dialog or a preview pane may bring in.
BROUGHT_IN = ["msvfw32.dll", "version.dll", "uxtheme.dll", "dwmapi.dll", "comctl32.dll"]
# Wine's own user32 imports version.dll (Windows' does not), so Wine takes a
# version.dll beside the program while it starts the process, before the
# program's first instruction and whatever it does: that one is planted in
# the current folder only.
TAKEN_BY_WINE_AT_START = {"version.dll"}


def imported(objdump, exe):
    text = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", text)}


def markers(*folders):
    """Each planted library that was loaded, with the program that loaded it."""
    found = []
    for folder in folders:
        for path in sorted(glob.glob(os.path.join(folder, "*.loaded"))):
            program = open(path, "rb").read().decode("utf-16-le", "replace").rsplit("\\", 1)[-1]
            found.append("%s (by %s)" % (path, program))
    return found


def dismiss(dialog):
    """Presses Escape in the dialog until it has gone: a key that comes
    before the dialog takes keys is lost, so it is pressed again."""
    for _ in range(5):
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", "Escape")
        try:
            until("the dialog to close", lambda: window_gone(dialog), deadline=3.0)
            return
        except TimeoutError:
            pass
    raise TimeoutError("the dialog does not close on Escape")


def main():
    objdump, planted, window, cli, preview, page = sys.argv[1:7]
    server, display = start_xvfb()
    os.environ["DISPLAY"] = display
    restart_wine_server()
    work = tempfile.mkdtemp(prefix="examtext-planting-")
    app = None
    downloads = os.path.join(work, "Downloads")
    current = os.path.join(work, "current")
    os.makedirs(downloads)
    os.makedirs(current)
    try:
        programs = []
        for exe in (window, cli, preview):
            programs.append(os.path.join(downloads, os.path.basename(exe)))
            shutil.copy(exe, programs[-1])
        names = set(BROUGHT_IN)
        for exe in (window, cli):
            unknown = sorted(imported(objdump, exe) - KNOWN)
            check(True, "%s imports no library beyond the known ones%s"
                  % (os.path.basename(exe), (": planted too: " + ", ".join(unknown)) if unknown else ""))
            names.update(unknown)
        for name in names:
            shutil.copy(planted, os.path.join(current, name))
            if name not in TAKEN_BY_WINE_AT_START:
                shutil.copy(planted, os.path.join(downloads, name))
        base = [n.rsplit(".", 1)[0] for n in sorted(names)]
        env = dict(os.environ, WINEDLLOVERRIDES="mscoree,mshtml=;%s=n,b" % ",".join(base))
        window_exe, cli_exe, preview_exe = programs

        # The proof that the test can see a planted library being taken: one
        # loaded by name, unrestricted, comes from beside the program.
        status = subprocess.run([WINE, preview_exe, "--unrestricted"], cwd=current, env=env,
                                timeout=desktop.DEADLINE).returncode
        found = markers(downloads, current)
        check(status == 0 and any(os.path.join("Downloads", "uxtheme.dll.loaded") in m for m in found),
              "a program that loads uxtheme.dll by name, unrestricted, takes the planted one (%s)" % found)
        for marker in glob.glob(os.path.join(downloads, "*.loaded")) + glob.glob(os.path.join(current, "*.loaded")):
            os.remove(marker)

        result = subprocess.run([WINE, cli_exe, page], cwd=current, env=env, capture_output=True,
                                timeout=desktop.DEADLINE)
        check(result.returncode == 0 and b"\xe3\x80\x81" in result.stdout, "examtext-cli.exe reads a page")

        app = subprocess.Popen([WINE, window_exe], cwd=current, env=env)
        main_window = visible_window(WINDOW_TITLE)
        xdotool("windowfocus", "--sync", main_window)
        xdotool("key", "space")  # 读入 has the first focus
        dialog = visible_window(DIALOG_TITLE)
        dismiss(dialog)
        x11.request_close(display, int(main_window))
        check(app.wait(timeout=desktop.DEADLINE) == 0, "examtext.exe shows its open dialog and closes")

        shown = subprocess.Popen([WINE, preview_exe], cwd=current, env=env, stdout=subprocess.PIPE)
        pane = visible_window("preview")
        dismiss(pane)
        check(shown.wait(timeout=desktop.DEADLINE) == 0, "the open dialog with a preview pane is shown and closed")

    except (TimeoutError, RuntimeError, subprocess.TimeoutExpired) as problem:
        check(False, "waiting for %s" % problem)
    finally:
        desktop.end_program(app)
        found = markers(downloads, current)
        check(not found, "no planted library was loaded%s" % (": " + ", ".join(found) if found else ""))
        desktop.tidy(None, server, work)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
