#!/usr/bin/env python3
"""The built program under Xvfb, used as a person uses it: xdotool clicks 读入,
types a path into the open dialog (after more than one tick of the window's
timer), presses Enter, answers the UTF-16 notice; the box is read back through
the clipboard (Ctrl+A, Ctrl+C, xclip) and compared byte for byte. Last, the
window is closed while a dialog is up and the process must end. Pages made
for the test come from PAGE_TOOL, the tests' one page template.

usage: window_e2e.py PROGRAM PAGE_TOOL PAGES_DIR SAMPLES_DIR ARTIFACT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
from desktop import (DIALOG_TITLE, LOAD_BUTTON, NO_QUESTIONS, NOTICE_TITLE, TICK_AND_MORE, WINDOW_TITLE, check,
                     start_xvfb, until, visible_window, window_gone, xdotool)

BOX_POINT = (380, 300)


def read_box(window):
    xdotool("mousemove", "--window", window, *BOX_POINT, "click", "1")
    xdotool("key", "ctrl+a", "ctrl+c")
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=desktop.DEADLINE)
    return result.stdout


def box_becomes(window, expected, prefix=False):
    seen = [b""]

    def probe():
        seen[0] = read_box(window)
        return seen[0].startswith(expected) if prefix else seen[0] == expected
    try:
        until("the box's text", probe, step=0.3)
        return True
    except TimeoutError:
        print("box holds %d bytes, expected %d; first bytes: %r" % (len(seen[0]), len(expected), seen[0][:120]))
        return False


def name_box_text():
    """What the focused name box holds, read as a person reads it: selected
    and copied."""
    xdotool("key", "ctrl+a", "ctrl+c")
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=desktop.DEADLINE)
    return result.stdout.decode("utf-8", "replace")


def type_into(window, text):
    """Types into the dialog, looks at what the name box holds (on a busy
    machine the dialog may rewrite a path typed while it still reads a
    folder) and types it again if it is not the path, then presses Enter,
    again while the dialog stays up (it may take a typed path as a move to
    its folder first)."""
    xdotool("windowfocus", "--sync", window)
    xdotool("type", "--delay", "30", text)
    time.sleep(0.3)
    for _ in range(3):
        held = name_box_text()
        if held == text:
            break
        print("the name box holds %r: typing the path again" % held)
        xdotool("windowfocus", "--sync", window)
        xdotool("type", "--delay", "30", text)  # replaces the selected text
        time.sleep(0.3)
    for _ in range(3):
        xdotool("key", "Return")
        try:
            until("the dialog to close", lambda: window_gone(window), deadline=2.0)
            return
        except TimeoutError:
            xdotool("windowfocus", "--sync", window)


def load(window, path, notice=False, think=TICK_AND_MORE):
    """Presses 读入 and answers the dialog after `think` seconds."""
    xdotool("mousemove", "--window", window, *LOAD_BUTTON, "click", "1")
    dialog = visible_window(DIALOG_TITLE)
    time.sleep(think)
    type_into(dialog, path)
    until("the dialog to close", lambda: window_gone(dialog), deadline=5.0)
    if notice:
        box = visible_window(NOTICE_TITLE)
        time.sleep(TICK_AND_MORE)
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "Return")
        until("the notice to close", lambda: window_gone(box))


def tool_page(page_tool, path, *what):
    """Writes the page that the page tool makes."""
    with open(path, "wb") as page:
        page.write(subprocess.run([page_tool, *what], check=True, capture_output=True).stdout)


def main():
    program, page_tool, pages, samples, artifacts = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(artifacts, exist_ok=True)
    server, display = start_xvfb()
    os.environ["DISPLAY"] = display
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    work = tempfile.mkdtemp(prefix="examtext-e2e-")
    app = None
    try:
        # Pages under a Chinese folder name, so that paths cross the GBK edge.
        folder = os.path.join(work, "题库")
        os.makedirs(folder)
        for name in ("basic-utf8.html", "basic-gbk.html", "utf16le-bom.html"):
            shutil.copy(os.path.join(pages, name), folder)
        shutil.copy(os.path.join(samples, "示例试卷-utf8.html"), folder)
        shutil.copy(os.path.join(samples, "示例试卷-gbk.html"), folder)
        basic = open(os.path.join(pages, "basic-expected-utf8.txt"), "rb").read()
        sample = open(os.path.join(samples, "expected-output.txt"), "rb").read()

        app = subprocess.Popen([program], cwd=work)
        window = visible_window(WINDOW_TITLE)

        # Each load shows a text other than the one before, so that a load
        # that never reaches the box cannot pass.
        load(window, os.path.join(folder, "basic-utf8.html"))
        check(box_becomes(window, basic), "a UTF-8 page typed into the dialog fills the box")
        load(window, os.path.join(folder, "示例试卷-gbk.html"))
        check(box_becomes(window, sample), "a second load, the 50-question sample page in GBK, fills the box anew")
        load(window, os.path.join(folder, "utf16le-bom.html"), notice=True)
        check(box_becomes(window, NO_QUESTIONS), "a UTF-16 page shows the notice, then the empty entry")
        load(window, os.path.join(folder, "basic-gbk.html"))
        check(box_becomes(window, basic), "a GBK page after the notice fills the box")
        load(window, os.path.join(folder, "示例试卷-utf8.html"))
        check(box_becomes(window, sample), "the 50-question sample page in UTF-8 fills the box")
        # A person who takes longer in the dialog than a load's 30 s of script
        # time, for a list that needs the engine (a number of 17 digits).
        tool_page(page_tool, os.path.join(folder, "big-number.html"), "list",
                  '(function(){return [{"id":12345678901234567,"num":1,"question":"q"}]})()')
        load(window, os.path.join(folder, "big-number.html"), think=35.0)
        check(box_becomes(window, "1、q\r\n\r\n\r\n".encode()),
              "a page that needs the engine, chosen after 35 s in the dialog, fills the box")
        # Pages of the shared hostile table (tests/support/hostile_pages.cpp):
        # a line of a million characters, shown whole and at once; text
        # without end, cut at its bound, said in a notice.
        for name, notice in (("AMillionCharacterWord", False), ("LineEndsWithoutEnd", True)):
            tool_page(page_tool, os.path.join(folder, name + ".html"), "hostile", name)
            told = subprocess.run([page_tool, "hostile-text", name], check=True, capture_output=True)
            load(window, os.path.join(folder, name + ".html"), notice=notice)
            check(box_becomes(window, told.stdout, prefix=told.stderr.strip() == b"prefix"),
                  "the hostile page %s: the box shows what the command line prints%s"
                  % (name, ", after the notice" if notice else ""))

        # The sample again after the hostile pages: the start of its list,
        # nothing selected, for the picture.
        load(window, os.path.join(folder, "示例试卷-gbk.html"))
        check(box_becomes(window, sample), "the sample page after the hostile ones fills the box anew")
        xdotool("mousemove", "--window", window, *BOX_POINT, "click", "1")
        xdotool("key", "ctrl+Home")
        time.sleep(0.3)
        desktop.screenshot(display, window, os.path.join(artifacts, "window.png"))

        # Closing the window while the open dialog is up ends the program.
        xdotool("mousemove", "--window", window, *LOAD_BUTTON, "click", "1")
        visible_window(DIALOG_TITLE)
        time.sleep(TICK_AND_MORE)
        status, _ = desktop.close_and_wait(app, display, window, "the close during the dialog")
        check(status == 0, "closing the window during the dialog ends the program cleanly")
        # Closing the window while the worker runs a page's long script.
        shutil.copy(os.path.join(pages, "..", "hostile", "long-join.html"), folder)
        app = subprocess.Popen([program], cwd=work)
        window = visible_window(WINDOW_TITLE)
        load(window, os.path.join(folder, "long-join.html"))
        time.sleep(1.0)
        status, took = desktop.close_and_wait(app, display, window, "the close during a long script")
        check(status == 0 and took < 3.0, "closing the window during a long script ends the program at once")
    except (TimeoutError, RuntimeError) as problem:
        check(False, "waiting for %s" % problem)
    finally:
        desktop.tidy(app, server, work)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
