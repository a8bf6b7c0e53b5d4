#!/usr/bin/env python3
"""examtext.exe under Wine at the scalings people use and under a locale
that is not Chinese.

Scalings: at 96, 120 and 144 DPI (Wine's LogPixels), the window's outer size
and every control's rectangle are the form's, at 96 DPI, times DPI / 96,
and the window is centred by the Part's formula; a screenshot of each is
kept. Locales: with LANG=en_US.UTF-8 and with zh_CN.UTF-8, the window's
caption and buttons, the open dialog's title, a page under a folder with a
Chinese name (its path pasted into the dialog) and the UTF-16 notice's
caption and text are the same; screenshots of the window and the dialog
are kept for both.

usage: window_scaling_wine.py EXAMTEXT_EXE READ_WINDOW_EXE PAGES_DIR ARTIFACT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import desktop  # noqa: E402
from desktop import (DIALOG_TITLE, NO_QUESTIONS, NOTICE_TITLE, WINDOW_TITLE, check, until,  # noqa: E402
                     visible_window, window_gone, xdotool)
import x11  # noqa: E402
from window_e2e_wine import click_control, windows_path  # noqa: E402

WINE = os.path.join(HERE, "..", "..", "tools", "wine-run.sh")
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
desktop.DEADLINE = 60.0
SCREEN = (2560, 1600)
# The form, at 96 DPI: the window's outer size, and 按钮2, 编辑框2, 按钮1 in
# the order Windows lists the children (their creation order).
OUTER = (695, 576)
CONTROLS = [("Button", 4, 48, 64, 32, 0, "暂停"), ("Edit", 72, 0, 616, 544, 1, ""), ("Button", 4, 5, 64, 32, 1, "读入")]


def scaled(value, dpi):
    """MulDiv(value, dpi, 96): rounded half away from zero."""
    return (value * dpi + 48) // 96


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        return server, ":" + numbers.readline().strip()


def wine_env(lang):
    return dict(os.environ, EXAMTEXT_WINE_LANG=lang)


def set_dpi(dpi):
    """Wine takes the scaling from the registry when its server starts."""
    subprocess.run([WINE, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", str(dpi), "/f"], capture_output=True, timeout=desktop.DEADLINE)
    stop_wine()


def stop_wine():
    subprocess.run([WINESERVER, "-k"], capture_output=True)
    subprocess.run([WINESERVER, "-w"], capture_output=True, timeout=desktop.DEADLINE)


def read(reader, title, lang):
    result = subprocess.run([WINE, reader, title], capture_output=True, env=wine_env(lang), timeout=desktop.DEADLINE)
    if result.returncode != 0:
        return None
    facts, _, text = result.stdout.partition(b"\ntext\n")
    lines = facts.decode("utf-8", "replace").splitlines()
    size = place = None
    controls = []
    for line in lines:
        parts = line.split(" ")
        if parts[0] == "size":
            size = (int(parts[1]), int(parts[2]))
        elif parts[0] == "place":
            place = (int(parts[1]), int(parts[2]))
        elif parts[0] == "control":
            controls.append((parts[1], *map(int, parts[2:7]), " ".join(parts[7:])))
    return {"size": size, "place": place, "controls": controls, "text": text}


def close(display, window, app):
    x11.request_close(display, int(window))
    try:
        app.wait(timeout=desktop.DEADLINE)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()


def scalings(program, reader, display, artifacts):
    for dpi in (96, 120, 144):
        set_dpi(dpi)
        app = subprocess.Popen([WINE, program], env=wine_env("zh_CN.UTF-8"))
        window = visible_window(WINDOW_TITLE)
        seen = until("the window read back", lambda: read(reader, WINDOW_TITLE, "zh_CN.UTF-8"))
        want = (scaled(OUTER[0], dpi), scaled(OUTER[1], dpi))
        check(seen["size"] == want, "%d DPI: outer size %s (%s)" % (dpi, want, seen["size"]))
        centred = ((SCREEN[0] - want[0]) // 2, (SCREEN[1] - want[1]) // 2)
        check(seen["place"] == centred, "%d DPI: centred at %s (%s)" % (dpi, centred, seen["place"]))
        want_controls = [(kind, scaled(left, dpi), scaled(top, dpi), scaled(width, dpi), scaled(height, dpi), shown,
                          caption) for kind, left, top, width, height, shown, caption in CONTROLS]
        check(seen["controls"] == want_controls, "%d DPI: the controls' rectangles %s" % (dpi, seen["controls"]))
        desktop.screenshot(display, window, os.path.join(artifacts, "window-wine-%ddpi.png" % dpi))
        close(display, window, app)
    set_dpi(96)


def paste_path(dialog, path):
    """Puts the path on the clipboard and pastes it into the dialog's name
    box, as a person does with a path that holds Chinese characters."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=path.encode(), timeout=desktop.DEADLINE)
    xdotool("windowfocus", "--sync", dialog)
    xdotool("key", "ctrl+a", "ctrl+v")
    time.sleep(0.5)
    xdotool("key", "Return")
    until("the dialog to close", lambda: window_gone(dialog), deadline=10.0)


def locales(program, reader, pages, display, artifacts, work):
    folder = os.path.join(work, "题库")
    os.makedirs(folder, exist_ok=True)
    for name in ("basic-utf8.html", "utf16le-bom.html"):
        shutil.copy(os.path.join(pages, name), os.path.join(folder, "试卷-" + name))
    expected = open(os.path.join(pages, "basic-expected-utf8.txt"), "rb").read()
    for lang in ("en_US.UTF-8", "zh_CN.UTF-8"):
        short = lang.split(".")[0]
        app = subprocess.Popen([WINE, program], env=wine_env(lang))
        window = visible_window(WINDOW_TITLE)  # the caption, as the window manager reads it
        check(True, "%s: the window's caption reads %s" % (short, WINDOW_TITLE))
        seen = until("the window read back", lambda: read(reader, WINDOW_TITLE, lang))
        check(seen["controls"][2][-1] == "读入" and seen["controls"][0][-1] == "暂停",
              "%s: the buttons read 读入 and 暂停 (%s)" % (short, [c[-1] for c in seen["controls"]]))
        click_control(reader, "读入")
        dialog = visible_window(DIALOG_TITLE)
        check(True, "%s: the open dialog's title reads %s" % (short, DIALOG_TITLE))
        time.sleep(1.0)
        desktop.screenshot(display, dialog, os.path.join(artifacts, "dialog-wine-%s.png" % short))
        paste_path(dialog, windows_path(os.path.join(folder, "试卷-basic-utf8.html")))
        check(until("the box", lambda: (read(reader, WINDOW_TITLE, lang) or {}).get("text") == expected, step=0.5),
              "%s: a page under a Chinese folder name fills the box" % short)
        desktop.screenshot(display, window, os.path.join(artifacts, "window-wine-%s.png" % short))

        click_control(reader, "读入")
        dialog = visible_window(DIALOG_TITLE)
        paste_path(dialog, windows_path(os.path.join(folder, "试卷-utf16le-bom.html")))
        notice = visible_window(NOTICE_TITLE)
        told = until("the notice read back", lambda: read(reader, NOTICE_TITLE, lang))
        text = " ".join(c[-1] for c in told["controls"])
        check("暂不支持的编码，请打开文件，另存为uft8或者Ansi编码。" in text,
              "%s: the notice's caption reads %s and its text is the Part's (%s)" % (short, NOTICE_TITLE, text))
        desktop.screenshot(display, notice, os.path.join(artifacts, "notice-wine-%s.png" % short))
        xdotool("windowfocus", "--sync", notice)
        xdotool("key", "Return")
        check(until("the box", lambda: (read(reader, WINDOW_TITLE, lang) or {}).get("text") == NO_QUESTIONS,
                    step=0.5), "%s: after the notice, the empty entry" % short)
        close(display, window, app)


def main():
    program, reader, pages, artifacts = (os.path.abspath(a) for a in sys.argv[1:5])
    os.makedirs(artifacts, exist_ok=True)
    # A prefix of this test's own: the scaling it sets is the whole prefix's.
    os.environ["WINEPREFIX"] = os.path.join(os.path.dirname(artifacts), "wine-scaling-prefix")
    server, display = start_xvfb()
    os.environ["DISPLAY"] = display
    work = tempfile.mkdtemp(prefix="examtext-scaling-")
    try:
        scalings(program, reader, display, artifacts)
        locales(program, reader, pages, display, artifacts, work)
    except (TimeoutError, RuntimeError, subprocess.TimeoutExpired) as problem:
        check(False, "waiting for %s" % problem)
    finally:
        stop_wine()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
