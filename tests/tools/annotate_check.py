#!/usr/bin/env python3
"""vornak-annotate as a user runs it: a miniature whose 3...Nf6 allows a mate
in one, a game with an illegal move and a quiet game in one file, at a fixed
depth (one thread: the same annotations every run). The blunder gets ?? and
the better line, every searched move its [%eval], the games their Annotator
tag; the broken game is named and left out, the output reads back without a
fault; the side and from options, and files that cannot be used.

    annotate_check.py VORNAK_ANNOTATE
    annotate_check.py VORNAK_ANNOTATE --chessjs   (the output read by chess.js
        under node, from NODE_PATH; skipped when node or the module is missing)"""

import os
import re
import shutil
import sys

import toolcheck

EVAL = re.compile(r"\{ \[%eval (#-?\d+|-?\d+\.\d\d)\][ }]")


def games_of(pgn):
    return [g for g in re.split(r"\n(?=\[Event )", pgn) if g.strip()]


def movetext(game):
    """The game's movetext on one line: the checks need not know where lines wrap."""
    return " ".join(" ".join(line for line in game.splitlines() if not line.startswith("[")).split())


def read_by_chessjs(annotate):
    """The annotated games loaded by chess.js: status 0, 1, or 77 when it is missing."""
    node = shutil.which("node")
    if not node:
        toolcheck.skip("node is not installed")
    with toolcheck.Scratch() as s:
        s.file("games.pgn", toolcheck.MINIATURE + "\n" + toolcheck.BROKEN + "\n" + toolcheck.QUIET)
        run = s.run([annotate, "--depth", "5", "-o", "out.pgn", "games.pgn"])
        if run.returncode != 0:
            print("FAILED: the annotator: " + run.stderr)
            return 1
        check = s.run([node, os.path.join(os.path.dirname(os.path.abspath(__file__)), "chessjs_check.js"),
                       "out.pgn", "2"])
        print(check.stdout + check.stderr)
        return check.returncode


def main():
    annotate = sys.argv[1]
    if sys.argv[2:] == ["--chessjs"]:
        return read_by_chessjs(annotate)
    checks = toolcheck.Checks()
    with toolcheck.Scratch() as s:
        s.file("games.pgn", toolcheck.MINIATURE + "\n" + toolcheck.BROKEN + "\n" + toolcheck.QUIET)
        run = s.run([annotate, "--depth", "5", "-o", "out.pgn", "--html", "out.html", "games.pgn"])
        checks.check(run.returncode == 0, "the annotator ends with status 0", run.stderr)
        pgn = s.read("out.pgn")
        games = games_of(pgn)
        checks.check(len(games) == 2, "the two good games are written", pgn)
        checks.check(all('[Annotator "Vornak ' in g for g in games), "each game has the Annotator tag", pgn)
        checks.check(re.search(r"games\.pgn, game 2 \(Alpha - Beta, Broken\): move 2\. Ke3 is no legal move: the game is left out",
                               run.stderr) is not None, "the broken game is named with its file, number, tags and move",
                     run.stderr)
        mini = movetext(games[0]) if games else ""
        checks.check(re.search(r"3\.\.\. Nf6 \$4 \{ \[%eval #1\] Blunder\. \S+ was best\. \} \(3\.\.\.\s+\S+", mini)
                     is not None, "3...Nf6 gets ??, a mate-in-one evaluation, a comment and a better line", mini)
        checks.check(mini.count("$2") == 0, "the game's own ? on 3...Nf6 gives way to the annotator's ??", mini)
        checks.check(re.search(r"1\. e4 \{ \[%eval \S+\] A good start \[%clk 0:05:00\] \}", mini) is not None
                     and "(2... Nf6 3. d3)" in mini,
                     "the game's comment, clock and variation are kept", mini)
        # every move but the mate is followed by its evaluation
        for game, searched in ((games[0] if games else "", 6), (games[1] if len(games) > 1 else "", 8)):
            checks.check(len(EVAL.findall(game)) == searched, "%d evaluations in %s" % (searched, game[:40]), game)
        checks.check(re.search(r"4\. Qxf7# 1-0", mini) is not None, "the mate itself has no evaluation", mini)
        for line in pgn.splitlines():
            if len(line) > 79 and not line.startswith("["):
                checks.check(False, "movetext lines are at most 79 characters", line)
        html = s.read("out.html")
        checks.check("<svg" in html and "Scholar - Victim" in html and "http" not in html.replace(
            "http://www.w3.org/2000/svg", ""), "the page holds the games and fetches nothing", html[:400])

        # read back by the project's own reader: annotated again, no game is left out
        again = s.run([annotate, "--depth", "1", "out.pgn"])
        checks.check(again.returncode == 0 and "left out" not in again.stderr and len(games_of(again.stdout)) == 2,
                     "the output reads back through the PGN reader", again.stderr + again.stdout)

        # Black's moves from move 3 on: 3...Nf6 alone
        black = s.run([annotate, "--depth", "3", "--side", "black", "--from", "3", s.file("mini.pgn", toolcheck.MINIATURE)])
        checks.check(len(EVAL.findall(black.stdout)) == 1 and "Nf6 $4 { [%eval #1] Blunder." in movetext(black.stdout),
                     "--side black --from 3 annotates 3...Nf6 alone", black.stdout + black.stderr)

        # --book: the opening moves of the book are left as they are, with the
        # book files in the working folder, where the engine finds them first
        book = s.run([annotate, "--depth", "3", "--book", "mini.pgn"])
        checks.check("no opening book found" in book.stderr and len(EVAL.findall(book.stdout)) == 6,
                     "--book without a book says so and annotates every move", book.stderr)
        root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        for name in ("book.dat", "book.ind"):
            shutil.copy(os.path.join(root, name), s.file(name))
        book = s.run([annotate, "--depth", "3", "--book", "mini.pgn"])
        checks.check("1. e4 { A good start [%clk 0:05:00] } 1... e5 2. Bc4 " in movetext(book.stdout)
                     and "Nf6 $4 { [%eval #1]" in movetext(book.stdout),
                     "--book leaves the book's first moves alone and annotates the rest", book.stdout + book.stderr)

        # files that cannot be used: a clear message and status 1
        s.file("empty.pgn", "")
        for name, message in (("missing.pgn", "no such file"), ("home", "is a folder"), ("empty.pgn", "is empty")):
            bad = s.run([annotate, "--depth", "1", name])
            checks.check(bad.returncode == 1 and message in bad.stderr, "%s: '%s' and status 1" % (name, message),
                         "status %d: %s" % (bad.returncode, bad.stderr))
        usage = s.run([annotate, "--side", "left", "games.pgn"])
        checks.check(usage.returncode == 2, "a wrong option value gives status 2", usage.stderr)
        version = s.run([annotate, "--version"])
        checks.check(version.stdout.startswith("vornak-annotate "), "--version names the program", version.stdout)
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
