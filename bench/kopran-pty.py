#!/usr/bin/env python3
"""Times kopran in a pseudo-terminal: the first screen and End on a large
text file, beside `wc -l` of the same file.

  kopran-pty.py generate FILE SIZE_MB [sjis]
  kopran-pty.py time KOPRAN FILE [RUNS]
  kopran-pty.py search KOPRAN FILE TEXT [RUNS]
  kopran-pty.py less KOPRAN FILE [RUNS]

`generate ... sjis` writes lines of Japanese in Shift-JIS instead of ASCII.
Every generated file ends in the line "the end", which `search` times
finding from the first page.
"""
import os
import random
import re
import statistics
import subprocess
import sys
import time

import ptyterminal

END_KEY = b"\x1bOF"  # End in keypad mode, as xterm sends it
TERM = "xterm-256color"
TIMEOUT = 60.0


LINES = {
    "ascii": "%08d The quick brown fox jumps over the lazy dog, lorem ipsum.\n",
    # 64 bytes in Shift-JIS, as the ASCII line is.
    "sjis": "%08d いろはにほへと ちりぬるを Tokyo 東京 わかよたれ 日本語\n",
}


def generate(path, size_mb, kind="ascii"):
    chunk = bytearray()
    number = 0
    while len(chunk) < (1 << 20):
        chunk += (LINES[kind] % number).encode("cp932")
        number += 1
    chunk = bytes(chunk)
    target = size_mb << 20
    with open(path, "wb") as out:
        written = 0
        while written < target:
            out.write(chunk)
            written += len(chunk)
        out.write(b"the end\n")


def wc_lines(path):
    start = time.perf_counter()
    result = subprocess.run(["wc", "-l", path], check=True, capture_output=True)
    return time.perf_counter() - start, int(result.stdout.split()[0])


def run_kopran(kopran, path):
    start = time.perf_counter()
    child, master, screen = ptyterminal.start([kopran, path], TERM, TIMEOUT)
    first_bytes, _ = screen.wait_for(rb".")
    first_screen, _ = screen.wait_for(rb"Line 1 ")
    mark = len(screen.data)
    pressed = time.perf_counter()
    os.write(master, END_KEY)
    # The status line gains "of N" once End has counted. The terminal library
    # may move the unchanged digits of N instead of writing them, so N itself
    # is read when it is there and checked only then.
    at_end, _ = screen.wait_for(rb"of", mark)
    match = re.search(rb"of (\d+)", screen.data[mark:])
    os.write(master, b"q")
    child.wait(timeout=TIMEOUT)
    os.close(master)
    return {
        "first_bytes": first_bytes - start,
        "first_screen": first_screen - start,
        "end": at_end - pressed,
        "lines": int(match.group(1)) if match else None,
        "status": child.returncode,
    }


def first_screen(argv, pattern):
    """From starting argv in the terminal to `pattern` in its output."""
    start = time.perf_counter()
    child, master, screen = ptyterminal.start(argv, TERM, TIMEOUT)
    shown, _ = screen.wait_for(pattern)
    os.write(master, b"q")
    child.wait(timeout=TIMEOUT)
    os.close(master)
    return shown - start


def less_runs(kopran, path, runs):
    """kopran's first screen beside `less -n`'s (its prompt, the file's
    name, ends its first screen), the two taking turns in an order drawn
    at random each round: in a fixed order the one that goes second finds
    the caches as the first left them, and the ratio moved by a fifth."""
    ours, theirs = [], []
    name = re.escape(os.path.basename(path).encode())
    for _ in range(runs):
        turns = [(theirs, ["less", "-n", path], name), (ours, [kopran, path], rb"Line 1 ")]
        random.shuffle(turns)
        for times, argv, pattern in turns:
            times.append(first_screen(argv, pattern))
    a, b = statistics.median(ours), statistics.median(theirs)
    print("median first screen: kopran %.2f ms, less -n %.2f ms, ratio %.2f" % (a * 1e3, b * 1e3, a / b))
    return 0


def search_kopran(kopran, path, text):
    child, master, screen = ptyterminal.start([kopran, path], TERM, TIMEOUT)
    screen.wait_for(rb"Line 1 ")
    os.write(master, b"/")
    screen.wait_for(rb"Find")
    mark = len(screen.data)
    pressed = time.perf_counter()
    os.write(master, text.encode() + b"\r")
    # The match's line, far down the file, comes to the top.
    found, _ = screen.wait_for(rb"Line [1-9][0-9]{3,}", mark)
    os.write(master, b"q")
    child.wait(timeout=TIMEOUT)
    os.close(master)
    return found - pressed, child.returncode


def search_runs(kopran, path, text, runs):
    times = []
    for _ in range(runs):
        took, status = search_kopran(kopran, path, text)
        print("search %6.1f ms  status %d" % (took * 1e3, status))
        if status != 0:
            return 1
        times.append(took)
    print("median: search %.1f ms" % (statistics.median(times) * 1e3))
    return 0


def time_runs(kopran, path, runs):
    wc_lines(path)  # the file comes into the page cache once, for both
    rows = []
    for _ in range(runs):
        wc_time, wc_count = wc_lines(path)
        result = run_kopran(kopran, path)
        result["wc"] = wc_time
        result["wc_lines"] = wc_count
        rows.append(result)
        print("first bytes %6.1f ms  first screen %6.1f ms  End %6.1f ms  wc -l %6.1f ms  lines %s/%d  status %d"
              % (result["first_bytes"] * 1e3, result["first_screen"] * 1e3, result["end"] * 1e3,
                 wc_time * 1e3, result["lines"], wc_count, result["status"]))
    median = {key: statistics.median(row[key] for row in rows)
              for key in ("first_bytes", "first_screen", "end", "wc")}
    print("median: first screen %.1f ms (goal 50), End %.1f ms, wc -l %.1f ms (End goal: within one wc -l)"
          % (median["first_screen"] * 1e3, median["end"] * 1e3, median["wc"] * 1e3))
    ok = all(row["lines"] in (None, row["wc_lines"]) and row["status"] == 0 for row in rows)
    return 0 if ok else 1


def main(argv):
    if len(argv) >= 4 and argv[1] == "generate":
        generate(argv[2], int(argv[3]), argv[4] if len(argv) > 4 else "ascii")
        return 0
    if len(argv) >= 5 and argv[1] == "search":
        return search_runs(argv[2], argv[3], argv[4], int(argv[5]) if len(argv) > 5 else 5)
    if len(argv) >= 4 and argv[1] == "less":
        return less_runs(argv[2], argv[3], int(argv[4]) if len(argv) > 4 else 11)
    if len(argv) >= 4 and argv[1] == "time":
        return time_runs(argv[2], argv[3], int(argv[4]) if len(argv) > 4 else 5)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
