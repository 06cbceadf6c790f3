#!/usr/bin/env bash
# Complete games under xboard against Fairy-Max, once with the protocol-2
# handshake, once with xboard held to the original protocol, and once with
# vornak in UCI mode driven through Debian's polyglot adapter. Every game
# must end by the rules of chess (mate, stalemate, a draw, a resignation),
# none by a forfeit, an illegal move, a crash or a clock that vornak let run
# out; the protocol-2 start must not cost xboard's wait for the features.
# A game the peer loses on time is reported but not held against vornak: on
# a loaded machine that says more about the machine and the peer.
#
# usage: xboard_games.sh ENGINE [GAMES [MOVES/TIME]]
# Exit status 77 (skipped) when xboard, Xvfb, Fairy-Max or polyglot is not
# installed.
set -uo pipefail

engine="$1"
games="${2:-2}"
tc="${3:-40/1}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/e2e/checks.sh"
skip_unless_installed xboard xvfb-run fairymax polyglot

make_work_folder xboard

# Each game's result, the comment xboard gave for its end and vornak's
# colour, one per line: "RESULT<tab>REASON<tab>white|black".
endings() {
  awk '
    function flush() { if (result != "") print result "\t" reason "\t" colour; result = ""; reason = "" }
    /^\[Event / { flush() }
    /^\[White "Vornak/ { colour = "white" }
    /^\[Black "Vornak/ { colour = "black" }
    /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
    !/^\[/ && /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*) *$/ { reason = $0; sub(/.*\{/, "", reason); sub(/\}.*/, "", reason) }
    END { flush() }
  ' "$1"
}

# True when every game ended by the rules with a result, or by the peer's clock.
all_by_the_rules() {
  local result reason colour status=0
  while IFS=$'\t' read -r result reason colour; do
    case "$result" in 1-0|0-1|1/2-1/2) ;; *) echo "  no result: $result {$reason}"; status=1; continue ;; esac
    shopt -s nocasematch
    if [[ "$reason" =~ ^(white|black)\ wins\ on\ time$ ]] &&
       [[ "${reason%% *}" == "$colour" ]]; then
      echo "  the peer lost on time: $result {$reason}"
    elif [[ "$reason" =~ (time|flag|illegal|forfeit|crash|exit|abort|false|disconnect|stall) ]] ||
       ! [[ "$reason" =~ (mate|stalemate|repetition|50|fifty|insufficient|material|resign|draw) ]]; then
      echo "  not by the rules: $result {$reason}"
      status=1
    fi
    shopt -u nocasematch
  done < <(endings "$1")
  return $status
}

# Milliseconds from xboard's first line to vornak to vornak's feature line.
handshake_ms() {
  awk '
    / >first : xboard$/ && start == "" { start = $1 }
    / <first : feature / && / done=1/ && start != "" { print $1 - start; exit }
  ' "$1"
}

for protocol in 2 1 uci; do
  dir="$work/protocol$protocol"
  echo "== $games games against Fairy-Max at $tc, protocol $protocol"
  "$root/tools/match" -n "$games" -t "$tc" -e "$engine" -p "$protocol" -d "$dir" fairymax
  check "protocol $protocol: the match ran to its end" test $? -eq 0
  pgn="$dir/games.pgn"
  debug="$dir/debug.txt"
  [ -f "$pgn" ] || touch "$pgn"
  [ -f "$debug" ] || touch "$debug"

  count="$(endings "$pgn" | wc -l)"
  check "protocol $protocol: $games games saved (found $count)" test "$count" -eq "$games"
  check "protocol $protocol: every game ended by the rules" all_by_the_rules "$pgn"
  check "protocol $protocol: vornak answered no command with an error or an illegal-move line" \
    bash -c "! grep -E '<first : (Error|Illegal)' '$debug'"

  if [ "$protocol" = uci ]; then
    check "uci: polyglot read vornak's UCI identity" grep -q '<first : feature myname="Vornak ONYX 1.0"' "$debug"
    check "uci: vornak's moves came through polyglot as 'move X'" grep -q '<first : move [a-h][1-8][a-h][1-8]' "$debug"
  elif [ "$protocol" = 2 ]; then
    ms="$(handshake_ms "$debug")"
    echo "   features after ${ms:-(none)} ms"
    check "protocol 2: the features came at once (${ms:-none} ms)" test "${ms:-99999}" -lt 2000
    check "protocol 2: vornak's moves came as 'move X'" grep -q '<first : move [a-h][1-8][a-h][1-8]' "$debug"
  else
    check "protocol 1: xboard sent no protover" bash -c "! grep -q '>first : protover' '$debug'"
    check "protocol 1: vornak's moves came as 'N. ... X'" grep -q '<first : [0-9]*\. \.\.\. [a-h][1-8]' "$debug"
  fi
  if [ "$failed" -gt 0 ]; then
    echo "-- the games:"
    endings "$pgn"
    cp -r "$dir" "/tmp/vornak_xboard_failed_protocol$protocol" 2>/dev/null &&
      echo "-- kept in /tmp/vornak_xboard_failed_protocol$protocol"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
