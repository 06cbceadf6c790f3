#!/usr/bin/env bash
# The installed engine as a user adds it to xboard: cmake --install into a
# temporary prefix, then one game against Fairy-Max with `xboard -fcp vornak`
# and no -fd, so the engine starts in xboard's own working folder (here an
# empty one) with a home of its own. The game must end by the rules, the
# engine must have taken the installed vornak.ini (no restart request) and
# the working folder must stay empty.
#
# usage: xboard_installed.sh CMAKE BUILD_DIR
# Exit status 77 (skipped) when xboard, Xvfb or Fairy-Max is not installed.
set -uo pipefail

cmake_program="$1"
build="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/e2e/checks.sh"
skip_unless_installed xboard xvfb-run fairymax

make_work_folder xboard_installed
if ! "$cmake_program" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi
mkdir "$work/empty" "$work/home" "$work/out"

# 40 moves in 20 s: a game lasts a few minutes at most
(cd "$work/empty" && HOME="$work/home" setsid timeout 600 xvfb-run -a xboard -noGUI -xexit -xpopup \
  -saveSettingsOnExit false -fcp "$work/prefix/bin/vornak" -scp fairymax -sd "$work/out" \
  -autoCallFlag true -xponder -matchGames 1 -mps 40 -tc 0:20 \
  -saveGameFile "$work/out/games.pgn" -debug -nameOfDebugFile "$work/out/debug.txt" \
  >"$work/out/xboard.out" 2>&1)
status=$?

pgn="$work/out/games.pgn"
[ -f "$pgn" ] || touch "$pgn"
[ -f "$work/out/debug.txt" ] || touch "$work/out/debug.txt"
result="$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$pgn" | head -1)"
ending="$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\)' "$pgn" | tail -1)"
check "xboard ended normally (status $status)" test "$status" -eq 0
check "one game with a result (found '$result')" test -n "$result" -a "$result" != "*"
# vornak, the first program, has White; Fairy-Max may lose on time on a
# loaded machine, vornak may not
check "the game ended by the rules: $ending" \
  bash -c '[[ "$1" =~ (mate|stalemate|repetition|50|fifty|insufficient|material|resign|draw|White\ wins\ on\ time) ]] &&
           ! [[ "$1" =~ (illegal|forfeit|crash|exit|abort|disconnect|stall|Black\ wins\ on\ time) ]]' _ "$ending"
check "the engine asked for no restart" bash -c '! grep -q "PLEASE RESTART" "$1"' _ "$work/out/debug.txt"
check "the working folder stays empty (found: $(ls -A "$work/empty" | tr '\n' ' '))" \
  test -z "$(ls -A "$work/empty")"

echo "$passed checks passed, $failed failed"
if [ "$failed" -ne 0 ]; then
  echo "--- the game"; cat "$pgn"
  echo "--- the end of xboard's debug file"; tail -40 "$work/out/debug.txt"
  exit 1
fi
