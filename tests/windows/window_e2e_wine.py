#!/usr/bin/env python3
"""examtext.exe under Wine and Xvfb, used as a person uses it: xdotool clicks
读入, types a page's path into Windows' own open dialog (after more than one
tick of the window's timer) and presses Enter; a small Windows program
(read_window.exe) finds the window by its caption and reads the text box
with WM_GETTEXT, which must be the page's expected text. Last, the window is
closed and the process must end. Pages made for the test come from
PAGE_TOOL (the Linux build's), the tests' one page template.

usage: window_e2e_wine.py EXAMTEXT_EXE READ_WINDOW_EXE PAGE_TOOL SAMPLES_DIR PAGES_DIR ARTIFACT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop  # noqa: E402
from desktop import (DEADLINE, DIALOG_TITLE, NO_QUESTIONS, NOTICE_TITLE, TICK_AND_MORE, WINDOW_TITLE,  # noqa: E402
                     check, start_xvfb, until, visible_window, window_gone, xdotool)

WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "wine-run.sh")
desktop.DEADLINE = 60.0  # Wine starts slowly; only a hang misses it
LOAD_BUTTON_CAPTION = "读入"


def windows_path(path):
    """A Linux path as Wine's programs name it (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\") if path.startswith("/") else path


def restart_wine_server():
    """A Wine server keeps the display it was started with, and a server left
    from an earlier test may have another or none: the windows and consoles
    of this run would then never show. Serial tests only: it ends every
    program of the prefix."""
    subprocess.run([WINE, "--restart-server"], capture_output=True, timeout=60)


def read_window(reader, title=WINDOW_TITLE):
    """What read_window.exe reports of the window of that title (its lines
    up to "text") and its first edit box's text (UTF-8), or None."""
    result = subprocess.run([WINE, reader, title], capture_output=True, timeout=desktop.DEADLINE)
    if result.returncode != 0:
        return None
    facts, _, text = result.stdout.partition(b"\ntext\n")
    return facts.decode("utf-8", "replace").splitlines(), text


def click_control(reader, caption, title=WINDOW_TITLE):
    """Clicks the middle of the window's control of that caption, where
    Windows has put it on the screen (the X window that Wine makes need not
    start at the client area)."""
    facts = until("the window read back", lambda: read_window(reader, title))[0]
    client = next(line.split()[1:3] for line in facts if line.startswith("client "))
    for line in facts:
        parts = line.split(" ", 7)
        if parts[0] == "control" and len(parts) == 8 and parts[7] == caption:
            left, top, width, height = map(int, parts[2:6])
            x, y = int(client[0]) + left + width // 2, int(client[1]) + top + height // 2
            xdotool("mousemove", x, y, "click", "1")
            return
    raise RuntimeError("no control %s in the window %s" % (caption, title))


def box_becomes(reader, expected):
    """Whether the window's box comes to hold `expected` (UTF-8) within the
    deadline: read_window.exe looks every 20 ms in one Wine process."""
    seconds = desktop.DEADLINE
    with tempfile.NamedTemporaryFile(prefix="examtext-expected-", suffix=".txt", delete=False) as file:
        file.write(expected)
    try:
        result = subprocess.run([WINE, reader, WINDOW_TITLE, windows_path(file.name), "%g" % seconds],
                                capture_output=True, timeout=seconds + desktop.DEADLINE)
    except subprocess.TimeoutExpired:
        result = None
    finally:
        os.unlink(file.name)
    if result is not None and result.returncode == 0:
        return True
    got = result.stdout.partition(b"\ntext\n")[2] if result is not None and result.returncode == 2 else b"(no window)"
    print("box holds %d bytes, expected %d; starts %r" % (len(got), len(expected), got[:120]))
    return False


def enter_name(reader, dialog, name):
    """Types the name into the dialog's name box, reads the box back until it
    holds the name (typing it again if the dialog rewrote it or a key was
    lost) and presses Enter."""
    for _ in range(3):
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", name)
        try:
            until("the name box to hold " + name, lambda: (read_window(reader, DIALOG_TITLE) or ([], b""))[1]
                  == name.encode("utf-8"), deadline=10.0, step=0.2)
            break
        except TimeoutError:
            print("the name box does not hold %r: typing it again" % name)
    xdotool("key", "Return")


def load(path, reader, notice=False, think=TICK_AND_MORE, dialog_within=None):
    """Presses 读入 and answers the dialog after `think` seconds: types the
    path, reads the name box back until it holds the path (typing it again
    if the dialog rewrote it), presses Enter and waits for the dialog to
    close. The dialog opens once a load still running has ended: within
    `dialog_within` seconds."""
    click_control(reader, LOAD_BUTTON_CAPTION)
    dialog = visible_window(DIALOG_TITLE, dialog_within)
    time.sleep(think)  # the window's timer ticks while the person looks
    enter_name(reader, dialog, path)
    until("the dialog to close", lambda: window_gone(dialog))
    if notice:
        box = visible_window(NOTICE_TITLE)  # shown by the worker, on its own thread
        time.sleep(TICK_AND_MORE)
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "Return")


def tool_page(page_tool, path, *what):
    """Writes the page that the page tool makes."""
    with open(path, "wb") as page:
        page.write(subprocess.run([page_tool, *what], check=True, capture_output=True).stdout)


def main():
    program, reader, page_tool, samples, pages, artifacts = sys.argv[1:7]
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

        load(windows_path(os.path.join(work, "sample-gbk.html")), reader)
        check(box_becomes(reader, expected), "a GBK page: the box shows its questions")
        # Each load shows a text other than the one before, so that a load
        # that never reaches the box cannot pass.
        load(windows_path(os.path.join(work, "basic-utf8.html")), reader)
        check(box_becomes(reader, basic), "a UTF-8 page of other questions loaded next: the box shows them")
        load(windows_path(os.path.join(work, "sample-utf8.html")), reader)
        check(box_becomes(reader, expected), "the sample page in UTF-8: the box shows its questions again")
        load(windows_path(os.path.join(work, "sample-utf16.html")), reader, notice=True)
        check(box_becomes(reader, NO_QUESTIONS), "a UTF-16 page: the notice, answered, then the empty entry")
        # A page whose list sets a finalizer on every object (which once kept
        # the engine busy for ever), then one that needs the engine, chosen
        # after longer in the dialog than a load's 30 s of script time.
        tool_page(page_tool, os.path.join(work, "finalizer.html"), "hostile", "FinalizerOnEveryObject")
        load(windows_path(os.path.join(work, "finalizer.html")), reader)
        check(box_becomes(reader, NO_QUESTIONS), "a page that asks for the engine's finalizers: the empty entry")
        tool_page(page_tool, os.path.join(work, "script.html"), "list",
                  '(function(){return [{"id":12345678901234567,"num":1,"question":"q"}]})()')
        load(windows_path(os.path.join(work, "script.html")), reader, think=35.0)
        check(box_becomes(reader, "1、q\r\n\r\n\r\n".encode()),
              "a page that needs the engine, chosen after 35 s in the dialog, fills the box")
        # A page of the shared hostile table whose items only the engine
        # reads: the load ends by its bounds, what it rendered shown.
        tool_page(page_tool, os.path.join(work, "strings.html"), "hostile", "OptionsThatAreStrings")
        told = subprocess.run([page_tool, "hostile-text", "OptionsThatAreStrings"], check=True, capture_output=True)
        load(windows_path(os.path.join(work, "strings.html")), reader)
        check(until("the box to show the load's start",
                    lambda: (read_window(reader) or ([], b""))[1].startswith(told.stdout), deadline=120.0),
              "a page whose options are strings: the box starts with what the command line prints")
        # A page of the shared table whose script makes line ends without
        # end: cut at the text's bound, said in a notice.
        # The text to compare with is the Windows command-line program's own.
        tool_page(page_tool, os.path.join(work, "line-ends.html"), "hostile", "LineEndsWithoutEnd")
        cli = os.path.join(os.path.dirname(program), "examtext-cli.exe")
        printed = subprocess.run([WINE, cli, windows_path(os.path.join(work, "line-ends.html"))],
                                 capture_output=True, timeout=DEADLINE)
        check(printed.returncode == 2 and len(printed.stdout) > 800000,
              "the command line cuts the page of line ends at its bound (status %d, %d bytes)"
              % (printed.returncode, len(printed.stdout)))
        # The page of strings may still be loading: 读入 waits for its end,
        # by its bounds (30 s of its thread's work, longer in wall time on a
        # busy machine).
        load(windows_path(os.path.join(work, "line-ends.html")), reader, notice=True, dialog_within=300.0)
        check(box_becomes(reader, printed.stdout),
              "a page of line ends without end: the notice, and the box shows what the command line prints")
        load(windows_path(os.path.join(work, "sample-gbk.html")), reader)
        check(box_becomes(reader, expected), "a GBK page again after the notices and the engine's pages")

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
