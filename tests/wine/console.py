#!/usr/bin/env python3
"""vornak.exe under wine at a console: on a pseudo-terminal wine gives the
program a console, so the console half of the input test runs (events
counted, window and mouse input switched off at the first test). Lines are
typed with Enter (a carriage return). An analysis must run on with nothing
typed (the Enter key's release, left in the queue after each line, is a
single event and does not count as input), twice, stop on "exit", and a move
typed then must get a reply."""

import os
import pty
import re
import select
import shutil
import sys
import tempfile
import time

import winetest

CONFIG = (b"HASHSIZE [0 - 128 MB]=1\nBOOK [ON or OFF]=OFF\nPOWER-BLITZ MODE [ON or OFF]=ON\n"
          b"HIGH SELECTIVITY [ON, OFF or MAX]=OFF\nLOG-FILE [ON or OFF]=OFF\n\n")


class Console:
    def __init__(self, command, directory, env):
        self.pid, self.terminal = pty.fork()
        if self.pid == 0:
            os.chdir(directory)
            os.execvpe(command[0], command, env)
        self.screen = b""

    def text(self):
        """What the console showed, its escape sequences taken out (wine
        moves the cursor over a blank)."""
        text = self.screen.replace(b"\x1b[K\x1b[1C", b" ").replace(b"\x1b[1C", b" ")
        return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", text).decode("latin-1").replace("\r", "")

    def wait_for(self, pattern, timeout, start=0):
        """The first match of pattern in the text shown from position start."""
        deadline = time.time() + timeout
        while True:
            match = re.compile(pattern, re.M).search(self.text(), start)
            if match or time.time() > deadline:
                return match
            ready, _, _ = select.select([self.terminal], [], [], 0.2)
            if ready:
                try:
                    self.screen += os.read(self.terminal, 4096)
                except OSError:
                    return None

    def type(self, line):
        os.write(self.terminal, line.encode() + b"\r")

    def end(self, timeout=20):
        """The exit status, None when the program did not end in time."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.wait_for(r"\Z.", 0.2)
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return None


def main():
    engine = winetest.windows_program("vornak")
    checks = winetest.Checks()
    directory = tempfile.mkdtemp(prefix="vornak_wine_console_")
    with open(os.path.join(directory, "vornak.ini"), "wb") as f:
        f.write(CONFIG)
    # the table sizes are printed once the program runs: lines typed before
    # wine has set the console up would reach it as one line
    console = Console(winetest.command(engine, ["32768", "60000"]), directory, winetest.wine_environment())
    checks.check(console.wait_for(r"Scoretabelle: *60000 \(default: *100000\)", 120) is not None,
                 "the start-up lines")
    time.sleep(2)  # the program goes on to its first read
    console.type("post")
    # the first test of the input discards the events queued until then: the
    # second analysis starts with the release of Enter queued
    for analysis in ("first", "second"):
        mark = len(console.text())
        console.type("analyze")
        checks.check(console.wait_for(r"^10 ", 120, mark) is not None,
                     "the %s analysis reaches iteration 10 with nothing typed" % analysis)
        console.type("exit")
    mark = len(console.text())
    console.type("new")
    console.type("e4")
    checks.check(console.wait_for(r"^\d+\. \.\.\. [a-h][1-8][a-h][1-8]", 120, mark) is not None,
                 "after exit, new and e4 the engine replies")
    console.type("quit")
    status = console.end()
    checks.check(status == 0, "the engine ended with status 0 after quit (got %s)" % status)
    if checks.failed:
        print("-- the console showed:\n" + console.text()[-3000:])
    shutil.rmtree(directory, ignore_errors=True)
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
