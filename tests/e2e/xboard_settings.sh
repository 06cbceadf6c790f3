#!/usr/bin/env bash
# A game under xboard against Fairy-Max in which xboard gives vornak its
# settings at start (-firstOptions): the log switched on, the hash size and
# the book. vornak.ini says 1 MB, no book and no log; the game must show the
# settings in force: the log written, its hash tables at 16 MB after xboard's
# memory command, and the first move taken from the book without a search.
#
# usage: xboard_settings.sh ENGINE BOOK_BUILDER
# Exit status 77 (skipped) when xboard, Xvfb or Fairy-Max is not installed.
set -uo pipefail

engine="$1"
book_builder="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/e2e/checks.sh"
skip_unless_installed xboard xvfb-run fairymax

make_work_folder xboard_settings

mkdir -p "$work/engine"
printf 'HASHSIZE [0 - 128 MB]=1\nBOOK [ON or OFF]=OFF\nPOWER-BLITZ MODE [ON or OFF]=ON\nHIGH SELECTIVITY [ON, OFF or MAX]=OFF\nLOG-FILE [ON or OFF]=OFF\n\n' \
  >"$work/engine/vornak.ini"
# a book that knows one first move; the game starts from the opening position
printf '[White "a"]\n[Black "b"]\n[Result "1-0"]\n\n1. d4 d5 1-0\n' >"$work/book.pgn"
"$book_builder" "$work/engine" "$work/book.pgn" >/dev/null 2>&1
check "the book was built" test -s "$work/engine/book.dat"
printf '[Event "start"]\n[Result "*"]\n\n*\n' >"$work/start.pgn"

"$root/tools/match" -n 1 -t 40/0:30 -e "$engine" -o "$work/start.pgn" -d "$work" \
  -O "Log File=1,Hash=16,OwnBook=1" fairymax
check "the match ran to its end" test $? -eq 0
debug="$work/debug.txt"
[ -f "$debug" ] || touch "$debug"
log="$(cat "$work"/engine/VNK_LOG.* 2>/dev/null)"

check "xboard sent the options" grep -q '>first : option Hash=16' "$debug"
check "a result was saved" grep -qE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$work/games.pgn"
check "vornak answered no command with an error or an illegal-move line" \
  bash -c "! grep -E '<first : (Error|Illegal)' '$debug'"
check "the log was switched on" test -n "$log"
check "the hash tables kept 16 MB after xboard's memory command" \
  bash -c "grep -B1 '^memory ' <<<'$log' | grep -q '^Hash tables: 16 MB'"
check "the first move came from the book" \
  bash -c "grep -q 'nodes: *0 (nps' <<<'$log' && grep -q '<first : move d2d4' '$debug'"

if [ "$failed" -gt 0 ]; then
  cp -r "$work" /tmp/vornak_xboard_settings_failed 2>/dev/null && echo "-- kept in /tmp/vornak_xboard_settings_failed"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
