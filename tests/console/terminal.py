#!/usr/bin/env python3
"""The console for a person, on a pseudo-terminal, and the same lines over a
pipe. On the terminal: the greeting, help, one-line answers to refused lines,
English moves, the board, the end of a game in words, Ctrl-C stopping a
search but not the program. Over a pipe every one of these lines gets the
original protocol's answer, byte for byte (mostly none at all).

Arguments: the engine, the checkout (for its vornak.ini)."""

import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, what, detail=""):
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)
        if detail:
            print("    " + detail.replace("\n", "\n    "))


class Terminal:
    """The engine on a pseudo-terminal: standard input and output both."""

    def __init__(self, engine, folder, home):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(folder)
                env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), LANG="C.UTF-8")
                os.execve(engine, [engine], env)
            finally:
                os._exit(127)
        self.screen = ""

    def read_for(self, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    self.screen += os.read(self.fd, 65536).decode("utf-8", "replace").replace("\r", "")
                except OSError:
                    return

    def wait_for(self, pattern, seconds, start=0):
        deadline = time.time() + seconds
        while time.time() < deadline:
            match = re.compile(pattern, re.M).search(self.screen, start)
            if match:
                return match
            self.read_for(0.1)
        return re.compile(pattern, re.M).search(self.screen, start)

    def send(self, line, answer=None, seconds=10):
        """Types line; with answer, waits for it after the echo; the text shown since."""
        start = len(self.screen)
        os.write(self.fd, line.encode() + b"\n")
        if answer is not None:
            self.wait_for(answer, seconds, start)
        else:
            self.read_for(0.3)
        return self.screen[start:]

    def end(self, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.read_for(0.1)
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        return None


# (line, what the terminal must answer) in force mode, so nothing is searched;
# the answers are regular expressions of the line after the echo.
GAME = [
    ("help", r"^Moves: .*Nf3.*\n^Game: .*\n(.*\n)*^Program: .*quit"),
    ("e2e5", r"^Illegal move: e2e5 \(White to move has no such move\)$"),
    ("hello", r"^Not a command or a move: hello \(help lists the commands\)$"),
    ("undo", r"^No move to take back"),
    ("force", None),
    ("e4", None),
    ("d5", None),
    ("exd5", None),
    ("Nf6", None),
    ("Nc3", None),
    ("Nxd5", None),
    ("d", r"^8  r n b q k b \. r  8\n(.*\n){8}^White to move; castling KQkq; en passant -\n"
          r"^Fen: rnbqkb1r/ppp1pppp/8/3n4/8/2N5/PPPP1PPP/R1BQKBNR w KQkq - 0 4$"),
    ("Kd2", r"^Illegal move: Kd2 \(White to move has no such move\)$"),
    ("setboard r3k2r/pppq1ppp/8/3p4/4P3/5N2/PPP2PPP/RN2K2R w KQkq - 0 1", None),
    ("Nd2", r"^Ambiguous move: Nd2 \(Nbd2 or Nfd2\)$"),
    ("Sd2", r"^Ambiguous move: Sd2 \(Nbd2 or Nfd2\)$"),
    ("setboard 4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", None),
    ("Nc3", r"^Illegal move: Nc3 \(it leaves the white king in check\)$"),
    ("board", r"^White to move; castling -; en passant -\n^Fen: 4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1$"),
    # a mate in force mode, then a move after it
    ("setboard 6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", None),
    ("Ra8#", r"^Checkmate: White wins \(1-0\)$"),
    ("Kd1", r"^Illegal move: Kd1 \(the game is over: Black is checkmated; new starts a game\)$"),
]

# (line, answer) with the engine replying: the user mates, the user
# stalemates, the engine mates
PLAY = [
    ("setboard 6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", None),
    ("Ra8#", r"^Checkmate: White wins \(1-0\)$"),
    ("setboard 7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", None),
    ("Qf7", r"^Stalemate: a draw \(1/2-1/2\)$"),
    ("setboard k7/1r6/8/8/8/8/5PPP/7K w - - 0 1", None),
    ("f3", r"^2\. \.\.\. b7b1\n(Hint: .*\n)?Checkmate: Black wins \(0-1\)$"),
]

# what the same lines give over a pipe: the original notation refuses the
# English moves (the German forms are Sf3, ed, Ta8, Df7), and every refused
# line is silent
PIPE_LINES = [line for line, _ in GAME] + ["new"] + [line for line, _ in PLAY] + [
    "setboard 7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "Df7", "setboard k7/1r6/8/8/8/8/5PPP/7K w - - 0 1", "f3"]
# (the end of the input ends the program: a quit waiting would stop the
# last search at once)


def main():
    engine, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="vornak_console_")
    try:
        folder, home = os.path.join(work, "play"), os.path.join(work, "home")
        os.makedirs(folder)
        os.makedirs(home)
        shutil.copy(os.path.join(source, "vornak.ini"), folder)

        term = Terminal(engine, folder, home)
        greeting = term.wait_for(r"^Vornak \S+ 1\.0: .*help for the commands", 20)
        check(greeting is not None and greeting.start() == 0, "a one-line greeting with the version and help",
              term.screen)
        for line, answer in GAME:
            shown = term.send(line, answer)
            if answer is not None:
                check(re.search(answer, shown, re.M) is not None, "terminal: %s" % line, shown)
        term.send("new")
        for line, answer in PLAY:
            shown = term.send(line, answer, 30)
            if answer is not None:
                check(re.search(answer, shown, re.M) is not None, "terminal: %s" % line, shown)
        check(not re.search(r"^\d+\. \.\.\. *$|\{Stalemate\}", term.screen, re.M),
              "no empty move line and no protocol result after a game's end", term.screen)

        # Ctrl-C stops a search on its clock, and the engine plays at once
        term.send("new")
        term.send("st 120")
        start = len(term.screen)
        os.write(term.fd, b"e4\n")
        term.read_for(3)
        os.write(term.fd, b"\x03")
        moved = term.wait_for(r"^2\. \.\.\. \S+$", 15, start)
        check(moved is not None, "Ctrl-C stops the search: the engine plays its move", term.screen[start:])
        term.send("quit")
        status = term.end()
        check(status == 0, "the program went on after Ctrl-C and ended on quit (status %s)" % status)

        # the same lines over a pipe
        piped = subprocess.run([engine], cwd=folder, input="\n".join(PIPE_LINES) + "\n", stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, universal_newlines=True, timeout=120,
                               env=dict(os.environ, HOME=home))
        # the thinking lines aside, only the moves written in the original
        # notation are answered: f3 (twice) and the German Df7
        answers = [l for l in piped.stdout.splitlines() if not re.match(r"^\d+ -?\d+ \d+ \d+ ", l)]
        check(answers == ["2. ... b7b1", "1/2-1/2 {Stalemate}", "1. ... ", "2. ... b7b1"],
              "pipe: the original answers only (refused lines silent, no greeting, no words)", piped.stdout)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
