"""Keeps one Wine server up for the whole run of a cross build's tests.

Usage: wine_server.py start|stop EMULATOR..., the last word Wine's wine64,
with WINEPREFIX set to the build's own Wine folder (CTest sets it), so no
other Wine program shares the server. Wine's server otherwise ends three
seconds after its last program and the next program starts another, with
Wine's background services, so a run could meet a server that is starting
or stopping. `start` makes the folder, then a persistent server, and runs a
program with no pipes so the services do not inherit a test's pipes;
`stop` ends that server.
"""
import os
import subprocess
import sys
from pathlib import Path

# Seconds to wait for the server of the program that made the folder to
# end (it ends within about five): past that the suite runs on it as it is.
FIRST_SERVER_WAIT = 60


def run_a_program(wine, env):
    """Any Windows program will do: the services start with the first one."""
    subprocess.run(wine + ["cmd", "/c", "exit"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, timeout=300)


def main():
    action, wine = sys.argv[1], sys.argv[2:]
    server = str(Path(wine[-1]).with_name("wineserver"))
    env = dict(os.environ, WINEDEBUG="-all")
    if action == "start":
        # A first program makes the folder, which a server needs; its server
        # is then waited for, to be replaced by a persistent one.
        run_a_program(wine, env)
        try:
            subprocess.run([server, "-w"], stdin=subprocess.DEVNULL, env=env,
                           timeout=FIRST_SERVER_WAIT)
        except subprocess.TimeoutExpired:
            return 0
        # The server outlives this script: it must not hold CTest's pipes.
        subprocess.run([server, "-p"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=env)
        run_a_program(wine, env)
    else:
        subprocess.run([server, "-k"], env=env)
    return 0


if __name__ == "__main__":
    sys.exit(main())
