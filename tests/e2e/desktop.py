"""What the end-to-end runs share: a virtual display, xdotool as the
person's hands, waits with deadlines, the window's texts and the checks'
record. Each run sets DEADLINE to the longest a step may take there."""
import os
import shutil
import subprocess
import time

import x11
from checks import check, failures  # noqa: F401 (the scripts use them from here)

WINDOW_TITLE = "获取砚衡网题目"
DIALOG_TITLE = "打开数据文件"
NOTICE_TITLE = "提示"
NO_QUESTIONS = "、\r\n\r\n\r\n".encode()  # the box after a page without a question list
LOAD_BUTTON = (36, 21)  # the middle of 读入, in the window's client area
TICK_AND_MORE = 1.5  # seconds a dialog stays up before the person answers: over one tick
DEADLINE = 30.0  # only a hang misses it



def xdotool(*args, check_result=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=DEADLINE)
    if check_result and result.returncode != 0:
        raise RuntimeError("xdotool %s: %s" % (" ".join(map(str, args)), result.stderr.strip()))
    return result.stdout.strip()


def until(what, probe, deadline=None, step=0.05):
    end = time.monotonic() + (deadline or DEADLINE)
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError(what)


def visible_window(title, deadline=None):
    def probe():
        ids = xdotool("search", "--onlyvisible", "--name", "^%s$" % title, check_result=False).split()
        return ids[0] if ids else None
    return until("a visible window named " + title, probe, deadline)


def window_gone(window_id):
    result = subprocess.run(["xdotool", "getwindowname", window_id], capture_output=True)
    ids = xdotool("search", "--onlyvisible", "--name", ".", check_result=False).split()
    return result.returncode != 0 or window_id not in ids


def screenshot(display, window, path):
    place = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
    x, y, width, height = (int(place[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
    x11.screenshot(display, path, x, y, width, height)
    print("screenshot: %s (%dx%d)" % (path, width, height))


def start_xvfb():
    read_end, write_end = os.pipe()
    # No reset when the last client goes: the program is started again after
    # the first one ends, and a busy server could still be resetting then.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def end_program(app):
    """Kills the program if it still runs (a run that failed half-way)."""
    if app and app.poll() is None:
        app.kill()
        app.wait()


def tidy(app, server, work):
    """Ends what a run started: the program, the X server, its work folder."""
    end_program(app)
    server.terminate()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)


def close_and_wait(app, display, window, what):
    """Closes the window as its close button does and waits for the program:
    its status and the seconds it took, printed, or (None, None) when it
    never ended."""
    closed_at = time.monotonic()
    x11.request_close(display, int(window))
    try:
        status = app.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        print("%s: the program never ended" % what)
        return None, None
    took = time.monotonic() - closed_at
    print("%s: the program ended %.0f ms after the close, status %d" % (what, took * 1000, status))
    return status, took
