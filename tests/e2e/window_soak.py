#!/usr/bin/env python3
"""Many loads in one session of the built program under Xvfb, as a person
makes them: LOADS presses of 读入 (default 100), each answered in the dialog
with one of two pages of different text, alternating (one of 2,000
questions, about a megabyte), each read back; the process's memory printed
every 10 loads, and after the first 10 (the warm-up) it must stay within
MEMORY_SLACK_MIB of what it was then: a leak of a page a load would pass
that many times over. Then the window is closed and the program must end
cleanly.

The program runs from a folder of its own, where the pages are: the dialog
opens there and their short names are typed.

usage: window_soak.py PROGRAM PAGE_TOOL PAGES_DIR [LOADS]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
from desktop import WINDOW_TITLE, check, start_xvfb, visible_window
from window_e2e import box_becomes, load


def resident_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


# The resident memory may grow this much after the warm-up (the heap's own
# ups and downs); a page of the large kind kept by every load would add its
# megabyte and its document many times over.
MEMORY_SLACK_MIB = 32


def main():
    program, page_tool, pages = (os.path.abspath(a) for a in sys.argv[1:4])
    loads = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    slack = int(sys.argv[5]) if len(sys.argv) > 5 else MEMORY_SLACK_MIB
    server, display = start_xvfb()
    os.environ["DISPLAY"] = display
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    work = tempfile.mkdtemp(prefix="examtext-soak-")
    app = None
    try:
        shutil.copy(program, work)
        with open(os.path.join(work, "a.html"), "wb") as page:
            page.write(subprocess.run([page_tool, "generated", "2000"], check=True, capture_output=True).stdout)
        shutil.copy(os.path.join(pages, "basic-utf8.html"), os.path.join(work, "b.html"))
        pages_text = {"a.html": subprocess.run([page_tool, "text", "2000"], check=True, capture_output=True).stdout,
                      "b.html": open(os.path.join(pages, "basic-expected-utf8.txt"), "rb").read()}
        app = subprocess.Popen([os.path.join(work, os.path.basename(program))], cwd=work)
        window = visible_window(WINDOW_TITLE)
        started = time.monotonic()
        shown = 0
        warm = None
        highest = 0
        for n in range(1, loads + 1):
            name = "a.html" if n % 2 else "b.html"
            load(window, name, think=0.1)
            if not box_becomes(window, pages_text[name]):
                print("load %d (%s) did not show its page" % (n, name))
                break
            shown += 1
            if n % 10 == 0:
                resident = resident_mib(app.pid)
                if warm is None:
                    warm = resident
                highest = max(highest, resident)
                print("after %3d loads: %.0f MiB resident, %.0f s" % (n, resident, time.monotonic() - started),
                      flush=True)
        check(shown == loads, "%d loads in one session, alternating two pages, each shown (%d were)" % (loads, shown))
        check(warm is not None and highest <= warm + slack,
              "after the warm-up the memory stays within %d MiB of it (%s MiB after 10 loads, at most %.0f MiB)"
              % (slack, "%.0f" % warm if warm is not None else "?", highest))
        status, _ = desktop.close_and_wait(app, display, window, "the close after the loads")
        check(status == 0, "closing the window after the loads ends the program cleanly")
    except (TimeoutError, RuntimeError) as problem:
        check(False, "waiting for %s" % problem)
    finally:
        desktop.tidy(app, server, work)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main())
