#!/usr/bin/env python3
"""examtext.exe under Wine and Xvfb, used as a person uses it: xdotool clicks
读入, types a page's path into Windows' own open dialog (after more than one
tick of the window's timer) and presses Enter; a small Windows program
(read_window.exe) finds the window by its caption and reads the text box
with WM_GETTEXT, which must be the page's expected text. Last, the window is
closed and the process must end.

usage: window_e2e_wine.py EXAMTEXT_EXE READ_WINDOW_EXE SAMPLES_DIR PAGES_DIR ARTIFACT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop  # noqa: E402
from desktop import (DIALOG_TITLE, LOAD_BUTTON, NO_QUESTIONS, NOTICE_TITLE, TICK_AND_MORE, WINDOW_TITLE,  # noqa: E402
                     check, start_xvfb, until, visible_window, xdotool)

WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "wine-run.sh")
desktop.DEADLINE = 60.0  # Wine starts slowly; only a hang misses it


def windows_path(path):
    """A Linux path as Wine's programs name it (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\") if path.startswith("/") else path


def restart_wine_server():
    """A Wine server keeps the display it was started with, and a server left
    from an earlier test may have another or none: the windows and consoles
    of this run would then never show. Serial tests only: it ends every
    program of the prefix."""
    subprocess.run([WINE, "--restart-server"], capture_output=True, timeout=60)


def read_window(reader):
    """What read_window.exe reports (its lines up to "text") and the box's
    text (UTF-8), or None."""
    result = subprocess.run([WINE, reader, WINDOW_TITLE], capture_output=True, timeout=desktop.DEADLINE)
    if result.returncode != 0:
        return None
    facts, _, text = result.stdout.partition(b"\ntext\n")
    return facts.decode("utf-8", "replace").splitlines(), text


def box_becomes(reader, expected):
    seen = [None]

    def probe():
        seen[0] = read_window(reader)
        return seen[0] is not None and seen[0][1] == expected
    try:
        until("the box's text", probe, step=0.2)  # each look starts a Windows program
        return True
    except TimeoutError:
        got = seen[0][1] if seen[0] else b"(no window)"
        print("box holds %d bytes, expected %d; starts %r" % (len(got), len(expected), got[:120]))
        return False


def load(window, path, notice=False, think=TICK_AND_MORE):
    """Presses 读入 and answers the dialog after `think` seconds."""
    xdotool("mousemove", "--window", window, *LOAD_BUTTON, "click", "1")
    dialog = visible_window(DIALOG_TITLE)
    time.sleep(think)  # the window's timer ticks while the person looks
    xdotool("windowfocus", "--sync", dialog)
    xdotool("type", "--delay", "20", path)
    time.sleep(0.3)
    xdotool("key", "Return")
    if notice:
        box = visible_window(NOTICE_TITLE)  # shown by the worker, on its own thread
        time.sleep(TICK_AND_MORE)
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "Return")


def write_page(path, question_list):
    """A page whose hidden input holds the list."""
    with open(path, "w", encoding="utf-8", newline="") as page:
        page.write("<html><body>\r\n<div data='{\"depTypeCode\":\"root_xuefks_xy_wsjs\"}'>"
                   "<input type='hidden' value = '%s' id='questoinList'/></div>\r\n</body></html>\r\n" % question_list)


def main():
    program, reader, samples, pages, artifacts = sys.argv[1:6]
    os.makedirs(artifacts, exist_ok=True)
    expected = open(os.path.join(samples, "expected-output.txt"), "rb").read()
    server, display = start_xvfb()
    os.environ["DISPLAY"] = display
    restart_wine_server()
    work = tempfile.mkdtemp(prefix="examtext-wine-e2e-")
    app = None
    try:
        shutil.copy(program, work)
        # ASCII names: xdotool types them into the dialog key by key.
        shutil.copy(os.path.join(samples, "示例试卷-gbk.html"), os.path.join(work, "sample-gbk.html"))
        shutil.copy(os.path.join(samples, "示例试卷-utf8.html"), os.path.join(work, "sample-utf8.html"))
        shutil.copy(os.path.join(samples, "示例试卷-utf16.html"), os.path.join(work, "sample-utf16.html"))
        shutil.copy(os.path.join(pages, "basic-utf8.html"), os.path.join(work, "basic-utf8.html"))
        basic = open(os.path.join(pages, "basic-expected-utf8.txt"), "rb").read()
        app = subprocess.Popen([WINE, os.path.join(work, os.path.basename(program))], cwd=work)
        window = visible_window(WINDOW_TITLE)
        first = until("the window read back", lambda: read_window(reader))
        check(first[0][0] == "size 695 576", "the window's outer size is 695 x 576 (%s)" % first[0][0])
        check(first[1] == b"", "the box starts empty")

        load(window, windows_path(os.path.join(work, "sample-gbk.html")))
        check(box_becomes(reader, expected), "a GBK page: the box shows its questions")
        # Each load shows a text other than the one before, so that a load
        # that never reaches the box cannot pass.
        load(window, windows_path(os.path.join(work, "basic-utf8.html")))
        check(box_becomes(reader, basic), "a UTF-8 page of other questions loaded next: the box shows them")
        load(window, windows_path(os.path.join(work, "sample-utf8.html")))
        check(box_becomes(reader, expected), "the sample page in UTF-8: the box shows its questions again")
        load(window, windows_path(os.path.join(work, "sample-utf16.html")), notice=True)
        check(box_becomes(reader, NO_QUESTIONS), "a UTF-16 page: the notice, answered, then the empty entry")
        # A page whose list sets a finalizer on every object (which once kept
        # the engine busy for ever), then one that needs the engine, chosen
        # after longer in the dialog than a load's 30 s of script time.
        write_page(os.path.join(work, "finalizer.html"),
                   '(Duktape.fin(Object.prototype,function(){}),[{"num":1,"question":"q"}])')
        load(window, windows_path(os.path.join(work, "finalizer.html")))
        check(box_becomes(reader, NO_QUESTIONS), "a page that asks for the engine's finalizers: the empty entry")
        write_page(os.path.join(work, "big-number.html"), '[{"id":12345678901234567,"num":1,"question":"q"}]')
        load(window, windows_path(os.path.join(work, "big-number.html")), think=35.0)
        check(box_becomes(reader, "1、q\r\n\r\n\r\n".encode()),
              "a page that needs the engine, chosen after 35 s in the dialog, fills the box")
        load(window, windows_path(os.path.join(work, "sample-gbk.html")))
        check(box_becomes(reader, expected), "a GBK page again after the notice and the engine's pages")

        desktop.screenshot(display, window, os.path.join(artifacts, "window-wine.png"))

        status, _ = desktop.close_and_wait(app, display, window, "the close")
        check(status == 0, "closing the window ends the program cleanly")
    except (TimeoutError, RuntimeError) as problem:
        check(False, "waiting for %s" % problem)
    finally:
        desktop.tidy(app, server, work)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
