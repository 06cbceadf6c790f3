#!/usr/bin/env python3
"""vornak-epd against the engine's own answers: ten Win At Chess positions
searched by vornak-epd and, one by one, by vornak in UCI with the same limit.
With a node limit (one thread, the same search every run) each position's
move must be the one of bestmove; with a time limit (go movetime), where a
search may end a little earlier or later, the number solved must agree. The
ten are eight that the engine solves within a few milliseconds and two it
misses for good, so that neither count hangs on the clock. Then the CSV
table, a suite line that is no position, and files that cannot be used.

    epd_check.py VORNAK_EPD VORNAK SUITE.epd nodes|movetime"""

import csv
import io
import re
import subprocess
import sys

import toolcheck

# WAC ids and their best moves in coordinates
TEN = {"WAC.001": "g3g6", "WAC.003": "e3g3", "WAC.004": "h6h7", "WAC.005": "c6c4", "WAC.006": "b6b7",
       "WAC.007": "g4e3", "WAC.008": "e7f7", "WAC.009": "d6h2", "WAC.155": "d5d6", "WAC.163": "f3g2"}
NODES = 300000
MOVETIME_MS = 300


def uci_answers(scratch, engine, positions, go):
    """The bestmove of each FEN, from one UCI dialogue."""
    process = subprocess.Popen([engine], cwd=scratch.path, env=scratch.env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, universal_newlines=True, bufsize=1)
    answers = []

    def until(prefix):
        for line in process.stdout:
            if line.startswith(prefix):
                return line.split()
        raise RuntimeError("the engine ended before " + prefix)

    process.stdin.write("uci\n")
    until("uciok")
    for fen in positions:
        process.stdin.write("position fen %s\n%s\n" % (fen, go))
        answers.append(until("bestmove")[1])
    process.stdin.write("quit\n")
    process.stdin.close()
    process.wait(timeout=60)
    return answers


def main():
    epd, engine, suite, mode = sys.argv[1:5]
    checks = toolcheck.Checks()
    with open(suite) as f:
        lines = [l for l in f if any('id "%s"' % i in l for i in TEN)]
    checks.check(len(lines) == 10, "the suite holds the ten positions", len(lines))
    fens = [" ".join(l.split()[:4]) for l in lines]
    ids = [re.search(r'id "([^"]+)"', l).group(1) for l in lines]
    with toolcheck.Scratch() as s:
        s.file("ten.epd", "".join(lines))
        limit = ["--nodes", str(NODES)] if mode == "nodes" else ["--time", str(MOVETIME_MS)]
        go = "go nodes %d" % NODES if mode == "nodes" else "go movetime %d" % MOVETIME_MS
        run = s.run([epd, "--csv"] + limit + ["ten.epd"])
        checks.check(run.returncode == 0, "vornak-epd ends with status 0", run.stderr)
        rows = list(csv.DictReader(io.StringIO(run.stdout)))
        checks.check(len(rows) == 10, "ten rows in the table", run.stdout)
        summary = re.search(r"solved (\d+) of (\d+) in [\d.]+ s \(searches [\d.]+ s, [\d.]+% beside them\)", run.stderr)
        checks.check(summary is not None and summary.group(2) == "10", "the summary on standard error", run.stderr)
        answers = uci_answers(s, engine, fens, go)
        uci_solved = sum(1 for i, a in zip(ids, answers) if TEN[i] == a)
        epd_solved = sum(int(r["solved"]) for r in rows)
        checks.check(summary is not None and int(summary.group(1)) == epd_solved, "the summary counts the table")
        checks.check(epd_solved == uci_solved, "%s: vornak-epd solves as many as go %s answers" % (mode, mode),
                     "vornak-epd %d, UCI %d: %s against %s" % (epd_solved, uci_solved,
                                                               [r["found_coordinates"] for r in rows], answers))
        for row, i in zip(rows, ids):
            checks.check(row["solved"] == ("1" if row["found_coordinates"] == TEN[i] else "0"),
                         "%s: solved when the move found is the best move" % i, row)
        if mode == "nodes":
            checks.check([r["found_coordinates"] for r in rows] == answers,
                         "each position's move is the move of go nodes", "%s against %s" % (
                             [r["found_coordinates"] for r in rows], answers))

            # the plain table, a line that is no position, a missing ';' and an am
            s.file("mixed.epd", "# a comment\n" + lines[0] + "8/8/8 w\n"
                   "3r2k1/1p3ppp/2pq4/p1n5/P6P/1P6/1PB2QP1/1K2R3 w - - am Rd1 id \"avoid\";\n"
                   "4k3/8/8/8/8/8/8/4K3 w - - bm Qh5; id \"no such move\";\n")
            table = s.run([epd, "--depth", "3", "mixed.epd"])
            checks.check(table.returncode == 0 and re.search(r"^\s+1 WAC\.001\s+(solved|missed)\s+\S+\s+bm Qg6", table.stdout, re.M)
                         and re.search(r"^\s+2 avoid\s+(solved|missed)\s+\S+\s+am Rd1", table.stdout, re.M)
                         and "solved" in table.stdout.splitlines()[-1] and "2 left out" in table.stdout,
                         "the table names each position, the moves wanted and the summary", table.stdout)
            checks.check("mixed.epd:3: fewer than four position fields: left out" in table.stderr
                         and "mixed.epd:5: Qh5 is no legal move of the position: left out" in table.stderr,
                         "lines that cannot be run are named with their line number", table.stderr)
            s.file("empty.epd", "\n")
            for name, message in (("missing.epd", "no such file"), ("home", "is a folder"), ("empty.epd", "is empty")):
                bad = s.run([epd, "--depth", "1", name])
                checks.check(bad.returncode == 1 and message in bad.stderr, "%s: '%s' and status 1" % (name, message),
                             "status %d: %s" % (bad.returncode, bad.stderr))
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
