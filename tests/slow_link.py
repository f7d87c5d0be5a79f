"""Runs a command behind a link as slow as a far ssh one: what is typed
reaches it in pieces of 16 bytes, 150 ms apart; what it writes comes back
at once. For terminal_test.py: a paste through it arrives in many reads.

Usage: slow_link.py COMMAND [ARG...]
"""
import fcntl
import os
import pty
import select
import sys
import termios
import time
import tty

PIECE = 16
DELAY = 0.15


def main():
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    fcntl.ioctl(master, termios.TIOCSWINSZ, size)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    queue = b""
    due = 0.0
    try:
        while True:
            timeout = max(0.0, due - time.monotonic()) if queue else None
            ready, _, _ = select.select([0, master], [], [], timeout)
            if 0 in ready:
                queue += os.read(0, 65536)
                if len(queue) and due < time.monotonic():
                    due = time.monotonic() + DELAY
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                if not data:
                    break
                os.write(1, data)
            if queue and time.monotonic() >= due:
                os.write(master, queue[:PIECE])
                queue = queue[PIECE:]
                due = time.monotonic() + DELAY
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
        _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
