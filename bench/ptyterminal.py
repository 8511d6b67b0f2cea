"""A program in a pseudo-terminal of its own, for the bench scripts that
time what a user sees: started as a terminal's session leader, with the
terminal as its controlling one, and its output read as it arrives."""
import fcntl
import os
import re
import select
import struct
import subprocess
import termios
import time


class Screen:
    """The program's output as it arrives."""

    def __init__(self, master, timeout):
        self.master = master
        self.timeout = timeout
        self.data = b""

    def wait_for(self, pattern, since=0):
        """The time `pattern` was there in the output from `since` on, and its match."""
        deadline = time.perf_counter() + self.timeout
        regex = re.compile(pattern)
        while True:
            match = regex.search(self.data, since)
            if match:
                return time.perf_counter(), match
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError("no %r in the output" % pattern)
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 1 << 20)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise EOFError("the program ended before %r" % pattern)
                self.data += chunk


def start(argv, term, timeout, cwd=None, rows=25, columns=80):
    """argv started in a new terminal of rows x columns: the child, the
    terminal's master side (to write keys to and close) and its Screen."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")
    child = subprocess.Popen(
        argv, stdin=slave, stdout=slave, stderr=slave, env=env, cwd=cwd,
        start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    return child, master, Screen(master, timeout)
