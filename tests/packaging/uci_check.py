"""What the package tests share: a short UCI dialogue with an unpacked engine,
as an interface holds it, and its checks.

An installed engine takes its settings and book from the installed folder and
writes nothing into the working folder; one that answers an empty working
folder with the restart request instead fails as STARTUP_MISSING."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "wine"))

from pipe_game import Failure, Pipes  # noqa: E402
import winetest  # noqa: E402,F401  (the Checks and the wine helpers for the tests)

RESTART_REQUEST = "INIT-FILE (VORNAK.INI) NOT VALID"
STARTUP_MISSING = "startup-missing"
TIMEOUT = 120.0


def shipped_settings(source):
    """The vornak.ini that packages ship: the source tree's with the book on."""
    with open(os.path.join(source, "vornak.ini"), "rb") as f:
        text = f.read()
    assert b"BOOK [ON or OFF]=OFF\n" in text
    return text.replace(b"BOOK [ON or OFF]=OFF\n", b"BOOK [ON or OFF]=ON\n")


def play(command, directory, env, line_end="\n", book=False):
    """uci, isready, then a search of depth 3 from the start position (with
    book: OwnBook switched on first, so the move comes from the book). Returns
    (outcome, transcript): outcome is "ok", STARTUP_MISSING, or what failed."""
    pipes = Pipes(command, directory, env, line_end)
    try:
        pipes.send("uci")
        # the first line tells a build that cannot start without vornak.ini
        # in the working folder
        first = pipes.next_line(time.time() + TIMEOUT, "the answer to uci")
        if RESTART_REQUEST in first:
            return STARTUP_MISSING, pipes.transcript
        if first != "uciok":
            pipes.wait_for(r"uciok$", TIMEOUT, "uciok")
        if book:
            pipes.send("setoption name OwnBook value true")
        pipes.send("isready")
        pipes.wait_for(r"readyok$", TIMEOUT, "readyok")
        pipes.send("position startpos", "go depth 3")
        pipes.wait_for(r"bestmove \S+", TIMEOUT, "bestmove")
        pipes.send("quit")
        status = pipes.finish()
        if status != 0:
            return "exit status %s after quit" % status, pipes.transcript
        if book and any("info string OwnBook" in line for line in pipes.transcript):
            return "the book was not found", pipes.transcript
        return "ok", pipes.transcript
    except Failure as failure:
        pipes.finish(timeout=5)
        return str(failure), pipes.transcript
