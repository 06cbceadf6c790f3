#!/usr/bin/env bash
# Games under xboard with vornak in UCI mode through Debian's polyglot and
# pondering on for both engines. polyglot writes stop, the new position and
# the new go in one write on every ponder miss: every go must get its own
# bestmove (a dropped go once left the engine silent until it lost on time)
# and every game must end by the rules.
#
# usage: xboard_uci_ponder.sh ENGINE [GAMES [MOVES/TIME]]
# Exit status 77 (skipped) when xboard, Xvfb, Fairy-Max or polyglot is not
# installed.
set -uo pipefail

engine="$1"
games="${2:-2}"
tc="${3:-40/0:30}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/e2e/checks.sh"
skip_unless_installed xboard xvfb-run fairymax polyglot

make_work_folder uci_ponder
dir="$work/match"
# the engine's log holds its side of the UCI dialogue
mkdir -p "$dir/engine"
sed 's/^LOG-FILE \[ON or OFF\]=.*/LOG-FILE [ON or OFF]=ON/' "$root/vornak.ini" >"$dir/engine/vornak.ini"

echo "== $games games against Fairy-Max at $tc, UCI through polyglot, pondering on"
"$root/tools/match" -n "$games" -t "$tc" -e "$engine" -p uci --ponder -d "$dir" fairymax
check "the match ran to its end" test $? -eq 0
pgn="$dir/games.pgn"
[ -f "$pgn" ] || touch "$pgn"
results="$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$pgn")"
check "$games games with a result (found $results)" test "$results" -eq "$games"
# xboard's comment on each game's end: none by the clock, a forfeit or a crash
reasons="$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\)' "$pgn" | sed 's/}.*//; s/^{//')"
echo "$reasons" | sed 's/^/   /'
check "every game ended by the rules" bash -c "! grep -qiE 'time|forfeit|illegal|crash|disconnect|stall|abort' <<<'$reasons'"

logs=("$dir"/engine/VNK_LOG.*)
count() { cat "${logs[@]}" 2>/dev/null | grep -c "$1"; }
gos="$(count '^go ')"
ponders="$(count '^go .* ponder$')"
misses="$(count '^stop$')"
bestmoves="$(count '^bestmove ')"
echo "   $gos go lines ($ponders go ... ponder, $misses ponder misses), $bestmoves bestmove lines"
check "the engine pondered (found $ponders go ... ponder)" test "$ponders" -gt 0
check "a ponder missed (found $misses stop)" test "$misses" -gt 0
check "one bestmove per go ($gos go, $bestmoves bestmove)" test "$gos" -eq "$bestmoves"

if [ "$failed" -gt 0 ]; then
  cp -r "$dir" /tmp/vornak_uci_ponder_failed 2>/dev/null && echo "-- kept in /tmp/vornak_uci_ponder_failed"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
