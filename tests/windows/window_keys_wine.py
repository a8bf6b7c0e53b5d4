#!/usr/bin/env python3
"""examtext.exe under Wine and Xvfb, from the keyboard and through many loads.

keys:  读入 has the first focus and Space opens the dialog; Escape cancels it
       and the box shows the empty entry; Tab moves to the box (where Space
       opens nothing) and back, and Enter presses 读入; closing the window
       while the dialog is up (the close button's message, then Alt+F4) ends
       the program.
soak:  LOADS loads in one session (default 100), alternating two pages of
       different text, each read back; the process's memory printed every 10.

The dialog opens in the program's folder, where the pages are: their short
names are typed.

usage: window_keys_wine.py keys|soak EXAMTEXT_EXE READ_WINDOW_EXE SAMPLES_DIR PAGES_DIR [LOADS]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
import desktop  # noqa: E402
import x11  # noqa: E402
from desktop import DIALOG_TITLE, NO_QUESTIONS, WINDOW_TITLE, check, start_xvfb, until, visible_window, xdotool  # noqa: E402
from window_e2e_wine import WINE, box_becomes, enter_name, read_window, restart_wine_server  # noqa: E402

desktop.DEADLINE = 60.0  # Wine starts slowly; only a hang misses it
BOX_POINT = (380, 300)


def dialog_up(within):
    try:
        return until("the open dialog", lambda: xdotool("search", "--onlyvisible", "--name", "^%s$" % DIALOG_TITLE,
                                                         check_result=False).split(), deadline=within)
    except TimeoutError:
        return None


def answer(name, reader):
    enter_name(reader, visible_window(DIALOG_TITLE), name)


def open_dialog(window):
    """Presses Space on 读入 until the dialog is up: under load a key can
    come before the window takes keys, and is lost."""
    for _ in range(3):
        focus(window)
        xdotool("key", "space")
        try:
            return visible_window(DIALOG_TITLE, 10.0)
        except TimeoutError:
            print("Space opened no dialog: pressing it again")
    return visible_window(DIALOG_TITLE, 1.0)


def focus(window):
    xdotool("windowactivate", "--sync", window, check_result=False)
    xdotool("windowfocus", "--sync", window)
    time.sleep(0.3)


def start(program, work):
    app = subprocess.Popen([WINE, os.path.join(work, os.path.basename(program))], cwd=work)
    return app, visible_window(WINDOW_TITLE)


def time_to_end(app, window, what):
    """Seconds from now until the window has gone and the process ended with
    status 0, or None."""
    closed_at = time.monotonic()
    try:
        until("the window to go", lambda: desktop.window_gone(window), deadline=desktop.DEADLINE, step=0.02)
        status = app.wait(timeout=desktop.DEADLINE)
    except (TimeoutError, subprocess.TimeoutExpired):
        check(False, what + ": the program never ended")
        return None
    took = time.monotonic() - closed_at
    print("%s: the window went and the program ended after %.0f ms, status %d" % (what, took * 1000, status))
    return took if status == 0 else None


def keys(program, reader, work, basic):
    display = os.environ["DISPLAY"]
    app, window = start(program, work)
    try:
        until("the window read back", lambda: read_window(reader))
        focus(window)
        xdotool("key", "space")
        check(dialog_up(10) is not None, "at start 读入 has the focus: Space opens the dialog")
        time.sleep(2.5)  # the dialog stays up over more than one tick
        xdotool("windowfocus", "--sync", visible_window(DIALOG_TITLE))
        xdotool("key", "Escape")
        check(box_becomes(reader, NO_QUESTIONS), "Escape cancels the dialog: the box shows the empty entry")
        focus(window)
        xdotool("key", "Tab")
        xdotool("key", "space")
        check(dialog_up(2) is None, "after Tab the box has the focus: Space opens nothing")
        xdotool("key", "Tab")
        xdotool("key", "Return")
        check(dialog_up(10) is not None, "a second Tab goes back to 读入, and Enter presses it")
        answer("b.html", reader)
        check(box_becomes(reader, basic), "the page chosen after the keys fills the box")

        # Closing while the dialog is up ends the program as soon as closing
        # it without a dialog does (under Wine about 2 s, Wine's own end of a
        # process), give or take a second.
        focus(window)
        x11.request_close(display, int(window))
        plain = time_to_end(app, window, "the close button, no dialog")
        cases = [("the close button while the dialog is up", lambda w: x11.request_close(display, int(w))),
                 ("Alt+F4 on the window while the dialog is up",
                  # a click makes the window active again, as a person's would
                  lambda w: (xdotool("mousemove", "--window", w, *BOX_POINT, "click", "1"), time.sleep(0.5),
                             xdotool("key", "alt+F4")))]
        for what, close in cases:
            app, window = start(program, work)
            focus(window)
            xdotool("key", "space")
            visible_window(DIALOG_TITLE)
            time.sleep(1.5)
            close(window)
            took = time_to_end(app, window, what)
            check(plain is not None and took is not None and took < plain + 1.0,
                  "%s ends the program within a second of a plain close" % what)
    finally:
        desktop.end_program(app)


def program_memory():
    """The resident size (MiB) of the Wine process that runs examtext.exe."""
    best = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"examtext.exe" not in f.read():
                    continue
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        best = max(best, int(line.split()[1]))
        except OSError:
            continue
    return best / 1024


def soak(program, reader, work, basic, sample, loads):
    app, window = start(program, work)
    try:
        until("the window read back", lambda: read_window(reader))
        started = time.monotonic()
        good = 0
        for n in range(1, loads + 1):
            open_dialog(window)
            name, text = ("a.html", sample) if n % 2 else ("b.html", basic)
            answer(name, reader)
            if box_becomes(reader, text):
                good += 1
            else:
                print("load %d did not show its page" % n)
                break
            if n % 10 == 0:
                print("after %3d loads: %.0f MiB resident, %.0f s" % (n, program_memory(), time.monotonic() - started),
                      flush=True)
        check(good == loads, "%d loads in one session, alternating two pages, each shown (%d were)" % (loads, good))
        x11.request_close(os.environ["DISPLAY"], int(window))
        check(time_to_end(app, window, "closing the window after the loads") is not None,
              "closing the window after the loads ends the program")
    finally:
        desktop.end_program(app)


def main():
    mode, program, reader, samples, pages = sys.argv[1:6]
    loads = int(sys.argv[6]) if len(sys.argv) > 6 else 100
    server, os.environ["DISPLAY"] = start_xvfb()
    restart_wine_server()
    work = tempfile.mkdtemp(prefix="examtext-wine-keys-")
    try:
        shutil.copy(program, work)
        shutil.copy(os.path.join(samples, "示例试卷-utf8.html"), os.path.join(work, "a.html"))
        shutil.copy(os.path.join(pages, "basic-utf8.html"), os.path.join(work, "b.html"))
        basic = open(os.path.join(pages, "basic-expected-utf8.txt"), "rb").read()
        sample = open(os.path.join(samples, "expected-output.txt"), "rb").read()
        if mode == "keys":
            keys(program, reader, work, basic)
        else:
            soak(program, reader, work, basic, sample, loads)
    except (TimeoutError, RuntimeError) as problem:
        check(False, "waiting for %s" % problem)
    finally:
        desktop.tidy(None, server, work)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
