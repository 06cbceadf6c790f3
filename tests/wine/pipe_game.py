#!/usr/bin/env python3
"""One short game through pipes, as a chess interface plays it, with every
move the engine announces checked against the rules (by the move generator
of tools/soak). The driver plays the other side: the engine's hint half of
the time, so that its pondering meets both hits and misses, else a random
legal move. Before the game the engine analyses with nothing to read: its
input test must neither block nor see input that is not there, and a ping
sent meanwhile must be answered without stopping the analysis.

    pipe_game.py [--protocol xboard|uci] [--plies N] [--seed S] [--threads N] [--wine] ENGINE

ENGINE is a program (with --wine: a Windows program run under wine, through
pipe-relay.exe, so that it reads Windows pipes as under a Windows GUI). Each
protocol is a class with the same few methods; play() knows only those, so a
UCI class plugs in beside the xboard one."""

import argparse
import importlib.machinery
import importlib.util
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import winetest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MOVE_TIMEOUT = 60.0

CONFIG = (b"HASHSIZE [0 - 128 MB]=1\nBOOK [ON or OFF]=OFF\nPOWER-BLITZ MODE [ON or OFF]=ON\n"
          b"HIGH SELECTIVITY [ON, OFF or MAX]=OFF\nLOG-FILE [ON or OFF]=OFF\n\n")


def load_rules():
    """The Position class of tools/soak (a script without a .py name)."""
    loader = importlib.machinery.SourceFileLoader("soak", os.path.join(ROOT, "tools", "soak"))
    module_spec = importlib.util.spec_from_loader("soak", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module.Position


class Failure(Exception):
    pass


class Pipes:
    """An engine process with its output read line by line in the background."""

    def __init__(self, command, directory, env, line_end):
        self.line_end = line_end
        self.process = subprocess.Popen(command, cwd=directory, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.lines = queue.Queue()
        self.transcript = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode("latin-1").rstrip("\r\n")
            self.transcript.append("< " + line)
            self.lines.put(line)
        self.lines.put(None)

    def send(self, *lines):
        self.transcript.extend("> " + line for line in lines)
        self.process.stdin.write("".join(line + self.line_end for line in lines).encode("latin-1"))
        self.process.stdin.flush()

    def next_line(self, deadline, waiting_for):
        left = deadline - time.time()
        if left <= 0:
            raise Failure("no %s within the time" % waiting_for)
        try:
            line = self.lines.get(timeout=left)
        except queue.Empty:
            raise Failure("no %s within the time" % waiting_for)
        if line is None:
            raise Failure("the output ended while waiting for %s" % waiting_for)
        return line

    def wait_for(self, pattern, timeout, waiting_for):
        """The first output line matching pattern (a regular expression)."""
        deadline = time.time() + timeout
        while True:
            line = self.next_line(deadline, waiting_for)
            match = re.match(pattern, line)
            if match:
                return match

    def finish(self, timeout=30):
        """Closes the input and returns the exit status (None: it did not end)."""
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None


class Xboard:
    """The xboard protocol, version 2, with pondering."""

    def __init__(self, pipes, threads):
        self.pipes = pipes
        self.threads = threads
        self.pings = 0
        self.hint = None

    def handshake(self):
        self.pipes.send("xboard", "protover 2")
        self.pipes.wait_for(r"^feature .*done=1", 10, "the features")
        if self.threads > 1:
            self.pipes.send("cores %d" % self.threads)

    def sync(self):
        self.pings += 1
        self.pipes.send("ping %d" % self.pings)
        self.pipes.wait_for(r"^pong %d$" % self.pings, MOVE_TIMEOUT, "pong %d" % self.pings)

    def analyse_without_input(self, depth, timeout):
        """Analyses from the start position: thinking lines must reach depth
        with nothing sent, and a ping sent then must be answered while the
        analysis goes on."""
        self.pipes.send("new", "post", "analyze")
        self.pipes.wait_for(r"^\s*(\d+) ", timeout, "a thinking line")
        deadline = time.time() + timeout
        while True:
            match = re.match(r"^\s*(\d+) ", self.pipes.next_line(deadline, "depth %d" % depth))
            if match and int(match.group(1)) >= depth:
                break
        self.sync()
        self.pipes.send("exit")
        self.sync()

    def new_game(self, engine_white):
        self.pipes.send("new", "hard", "nopost", "level 0 0 0")
        if engine_white:
            self.pipes.send("go")

    def opponent_moves(self, move):
        self.pipes.send(move)

    def engine_move(self, number):
        """The engine's move with this half-move number; its hint is kept."""
        deadline = time.time() + MOVE_TIMEOUT
        while True:
            line = self.pipes.next_line(deadline, "move %d" % number)
            match = re.match(r"^move (\S+)$", line)
            if match:
                move = match.group(1)
                break
            if line == "resign":
                return None
        self.hint = None
        hint_deadline = time.time() + 5
        try:
            self.hint = self.pipes.wait_for(r"^Hint: (\S+)$", hint_deadline - time.time(), "a hint").group(1)
        except Failure:
            pass
        return move

    def quit(self):
        self.pipes.send("quit")


class Uci:
    """UCI, with the whole game sent before every go and pondering on the
    engine's ponder move: ponderhit when the reply is that move, else stop
    and a new search."""

    CLOCK = "wtime 5000 btime 5000 winc 100 binc 100"

    def __init__(self, pipes, threads):
        self.pipes = pipes
        self.threads = threads
        self.moves = []
        self.hint = None
        self.pondering = None  # the move the running ponder search expects

    def handshake(self):
        self.pipes.send("uci")
        if self.threads > 1:
            offered = self.pipes.wait_for(r"^option name Threads type spin default 1 min 1 max (\d+)$", 10,
                                          "the Threads option")
            if int(offered.group(1)) < self.threads:
                raise Failure("the engine offers at most %s threads" % offered.group(1))
        self.pipes.wait_for(r"^uciok$", 10, "uciok")
        if self.threads > 1:
            self.pipes.send("setoption name Threads value %d" % self.threads)

    def sync(self):
        self.pipes.send("isready")
        self.pipes.wait_for(r"^readyok$", MOVE_TIMEOUT, "readyok")

    def analyse_without_input(self, depth, timeout):
        """go infinite from the start position: info lines must reach depth
        with nothing sent, isready must be answered while the search goes on,
        and stop must end it with one bestmove."""
        self.pipes.send("position startpos", "go infinite")
        deadline = time.time() + timeout
        while True:
            match = re.match(r"^info depth (\d+) ", self.pipes.next_line(deadline, "depth %d" % depth))
            if match and int(match.group(1)) >= depth:
                break
        self.sync()
        self.pipes.send("stop")
        self.pipes.wait_for(r"^bestmove ", MOVE_TIMEOUT, "the bestmove after stop")
        self.sync()

    def position(self):
        return "position startpos" + (" moves " + " ".join(self.moves) if self.moves else "")

    def new_game(self, engine_white):
        self.moves = []
        self.pondering = None
        self.pipes.send("ucinewgame")
        if engine_white:
            self.pipes.send(self.position(), "go " + self.CLOCK)

    def opponent_moves(self, move):
        if self.pondering is not None and move == self.pondering:
            self.pipes.send("ponderhit")
        else:
            if self.pondering is not None:
                self.pipes.send("stop")
                self.pipes.wait_for(r"^bestmove ", MOVE_TIMEOUT, "the bestmove after stop")
            self.pipes.send(self.position_after(move), "go " + self.CLOCK)
        self.pondering = None
        self.moves.append(move)

    def position_after(self, move):
        return "position startpos moves " + " ".join(self.moves + [move])

    def engine_move(self, number):
        """The engine's move with this half-move number; it then ponders on its
        ponder move."""
        match = self.pipes.wait_for(r"^bestmove (\S+)(?: ponder (\S+))?$", MOVE_TIMEOUT, "bestmove %d" % number)
        move, self.hint = match.group(1), match.group(2)
        if move == "0000":
            return None
        self.moves.append(move)
        if self.hint is not None:
            self.pipes.send(self.position_after(self.hint), "go ponder " + self.CLOCK)
            self.pondering = self.hint
        return move

    def quit(self):
        self.pipes.send("quit")


PROTOCOLS = {"xboard": Xboard, "uci": Uci}


def play(engine, position_class, rng, plies, checks):
    """Plays up to plies half-moves, the engine white or black at random."""
    position = position_class()
    engine_white = rng.random() < 0.5
    engine.new_game(engine_white)
    moves = []
    hits = 0
    while len(moves) < plies and position.result() is None:
        legal = position.legal_moves()
        if (position.side == 0) == engine_white:
            move = engine.engine_move(len(moves) + 1)
            if move is None:
                print("the engine resigned")
                break
            if not checks.check(move in legal, "move %d: %s is legal after %s" % (len(moves) + 1, move, " ".join(moves))):
                return moves
        else:
            hint = getattr(engine, "hint", None)
            if hint in legal and rng.random() < 0.5:
                move = hint
                hits += 1
            else:
                move = rng.choice(legal)
            engine.opponent_moves(move)
        position.play(move)
        moves.append(move)
    print("%d plies, the engine %s, %d replies on its hint, ending: %s" %
          (len(moves), "white" if engine_white else "black", hits, position.result() or "ply limit"))
    return moves


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--protocol", choices=sorted(PROTOCOLS), default="xboard")
    parser.add_argument("--plies", type=int, default=40)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--threads", type=int, default=1, help="search threads (UCI Threads, xboard cores)")
    parser.add_argument("--wine", action="store_true", help="run ENGINE under wine")
    parser.add_argument("engine", nargs="?", default=None,
                        help="the engine (default: vornak.exe of the Windows build, under wine)")
    args = parser.parse_args()
    if args.engine is None:
        args.engine, args.wine = winetest.windows_program("vornak"), True
    command = winetest.command(args.engine, relay=True) if args.wine else [args.engine]
    env = winetest.wine_environment() if args.wine else None
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("%s game, seed %d, %d threads" % (args.protocol, seed, args.threads))

    checks = winetest.Checks()
    directory = tempfile.mkdtemp(prefix="vornak_pipe_game_")
    with open(os.path.join(directory, "vornak.ini"), "wb") as f:
        f.write(CONFIG)
    # a Windows interface ends its lines with CRLF
    pipes = Pipes(command, directory, env, "\r\n" if args.wine else "\n")
    engine = PROTOCOLS[args.protocol](pipes, args.threads)
    try:
        engine.handshake()
        engine.analyse_without_input(depth=8, timeout=MOVE_TIMEOUT)
        checks.check(True, "analysis")
        play(engine, load_rules(), random.Random(seed), args.plies, checks)
        engine.quit()
        status = pipes.finish()
        checks.check(status == 0, "the engine ended with status 0 after quit (got %s)" % status)
    except Failure as failure:
        checks.check(False, str(failure))
        pipes.finish(5)
    if checks.failed:
        print("-- the last lines of the transcript:")
        print("\n".join(pipes.transcript[-40:]))
    shutil.rmtree(directory, ignore_errors=True)
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
