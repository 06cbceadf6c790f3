#!/bin/sh
# cmake --install into a temporary prefix, then the installed engine started
# in UCI from an empty working folder with a home of its own: it must take
# the installed vornak.ini and book, have the book on from the start, play a
# book move and leave the folder empty; in the console, bk after e2e4 shows
# the book's statistics. Arguments: the cmake program and the build folder.
set -u
cmake_program="$1"
build="$2"
work="$(mktemp -d /tmp/vornak_install_XXXXXX)"
trap 'rm -rf "$work"' EXIT
failed=0
check() {
  description="$1"
  shift
  if "$@"; then echo "ok: $description"; else echo "FAILED: $description"; failed=$((failed + 1)); fi
}

if ! "$cmake_program" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi
data="$work/prefix/share/vornak"
mkdir "$work/empty" "$work/home"
mkfifo "$work/input"
(cd "$work/empty" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  timeout 60 "$work/prefix/bin/vornak" <"$work/input" >"$work/output" 2>&1) &
engine=$!
exec 3>"$work/input"
printf 'uci\nisready\nposition startpos\ngo depth 3\n' >&3
# up to 30 s for the move (a book move comes at once)
tries=0
while ! grep -q '^bestmove ' "$work/output" && [ "$tries" -lt 300 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
printf 'quit\n' >&3
exec 3>&-
wait "$engine"
status=$?

# the installed settings switch the book on: OwnBook is on at the start, and
# the console's bk shows the book's statistics after e2e4
(cd "$work/empty" && printf 'force\ne2e4\nbk\nquit\n' | HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  timeout 60 "$work/prefix/bin/vornak" >"$work/console" 2>&1)

check "the engine ended by quit" test "$status" -eq 0
check "OwnBook is on at the start" grep -qx "option name OwnBook type check default true" "$work/output"
check "bk after e2e4 shows the book's statistics" grep -q "This position was found in .* games" "$work/console"
check "it found the installed settings" grep -qx "info string settings: $data/vornak.ini" "$work/output"
check "it found the installed book" grep -qx "info string book: $data/book.dat, $data/book.ind" "$work/output"
check "the book is not empty" test -s "$data/book.ind"
check "it played a move" grep -q '^bestmove [a-h][1-8][a-h][1-8]' "$work/output"
check "the working folder stayed empty" test -z "$(ls -A "$work/empty")"
check "nothing was written to the per-user folder" test ! -e "$work/home/.config/vornak"
check "the PyChess entry names the installed engine by its absolute path" \
  grep -q "\"command\": \"$work/prefix/bin/vornak\"" "$data/pychess/engines.json"
[ "$failed" -eq 0 ] || { echo "-- the engine's output:"; cat "$work/output" "$work/console"; }
[ "$failed" -eq 0 ]
