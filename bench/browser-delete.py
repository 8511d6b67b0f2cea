#!/usr/bin/env python3
"""Times deleting every member from the browser in a pseudo-terminal of
80 x 25: all marked (Ctrl+Right), Delete (F2), Enter, and the time from
Enter to "Press any key to continue.", with the bytes the terminal got in
that time and the browser's own peak memory (VmHWM) before and after.

  browser-delete.py LZHBROWSE ARCHIVE [RUNS]

Each run works on a fresh copy of ARCHIVE (the last member's delete
removes it). LHA must lie beside LZHBROWSE.
"""
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

import ptyterminal

TIMEOUT = 120.0
MARK_ALL = b"\x1b[1;5C"  # Ctrl+Right as xterm sends it
DELETE = b"\x1bOQ"       # F2


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run_once(browser, archive):
    child, master, screen = ptyterminal.start([browser, archive], "xterm", TIMEOUT, cwd=os.path.dirname(archive))
    name = os.path.basename(archive).encode()
    screen.wait_for(re.escape(name))
    time.sleep(0.5)  # the first screen settles before the keys
    os.write(master, MARK_ALL)
    time.sleep(1.0)
    os.write(master, DELETE)
    screen.wait_for(rb"Deleting Marked Files")
    before = peak_kb(child.pid)
    mark = len(screen.data)
    pressed = time.perf_counter()
    os.write(master, b"\r")
    done, match = screen.wait_for(rb"Press any key to continue", mark)
    after = peak_kb(child.pid)
    output = match.start() - mark
    os.write(master, b" ")
    screen.wait_for(rb"was removed", mark)
    os.write(master, b" ")
    try:
        child.wait(timeout=TIMEOUT)
    finally:
        os.close(master)
    return done - pressed, output, before, after


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    browser, archive = os.path.abspath(argv[1]), argv[2]
    runs = int(argv[3]) if len(argv) > 3 else 3
    rows = []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            copy = os.path.join(work, os.path.basename(archive))
            shutil.copyfile(archive, copy)
            took, output, before, after = run_once(browser, copy)
            rows.append((took, output, before, after))
            print("Enter to pause %7.1f ms  terminal got %9d bytes  peak RSS %7d KiB before, %7d KiB after (%.2fx)"
                  % (took * 1e3, output, before, after, after / max(before, 1)))
    print("median: Enter to pause %.1f ms, peak RSS after %.2fx the browser's before"
          % (statistics.median(r[0] for r in rows) * 1e3, statistics.median(r[3] / max(r[2], 1) for r in rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
