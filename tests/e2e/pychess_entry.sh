#!/usr/bin/env bash
# The installed PyChess entry in PyChess: cmake --install into a temporary
# prefix, the installed entry as the engine list of a home of its own, then
# PyChess started headless under Xvfb. PyChess checks each engine of its
# list at start-up and writes what it learnt back into the list (a checksum
# of the program and its UCI options); an entry it cannot use (a command
# without an absolute path) it leaves unchecked. So the entry must come back
# with Vornak's options, its command still the installed engine.
#
# usage: pychess_entry.sh CMAKE BUILD_DIR
# Exit status 77 (skipped) when PyChess or Xvfb is not installed.
set -uo pipefail

cmake_program="$1"
build="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/e2e/checks.sh"
skip_unless_installed pychess xvfb-run

make_work_folder pychess_entry
if ! "$cmake_program" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi
list="$work/home/.config/pychess/engines.json"
mkdir -p "$(dirname "$list")" "$work/empty"
cp "$work/prefix/share/vornak/pychess/engines.json" "$list"

# PyChess runs on the system's Python, without /usr/games on the path: it
# would also check every other engine it finds there, some of them for a
# minute. It is stopped once the list holds the options (a few seconds), at
# the latest after 90 s. (The subshell becomes timeout itself, which hands a
# TERM on to PyChess.)
pychess="$(command -v pychess)"
(cd "$work/empty" && exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" PATH="/usr/bin:/bin" \
  setsid timeout 90 xvfb-run -a "$pychess" --no-version-check >"$work/pychess.out" 2>&1) &
runner=$!
for _ in $(seq 1 90); do
  grep -q '"options"' "$list" 2>/dev/null && break
  sleep 1
done
sleep 1
kill -TERM "$runner" 2>/dev/null
wait "$runner" 2>/dev/null

entry="$(python3 -c '
import json, sys
for e in json.load(open(sys.argv[1])):
    if e.get("name") == "Vornak":
        print(e.get("command"), "md5" in e, " ".join(o["name"] for o in e.get("options", [])))
' "$list" 2>&1)"
check "PyChess kept the entry with the installed engine's path: $entry" \
  test "${entry%% *}" = "$work/prefix/bin/vornak"
check "PyChess checked the engine (checksum and options): $entry" \
  grep -q "True .*Hash.*OwnBook.*Threads" <<<"$entry"
[ "$failed" -eq 0 ] || { echo "-- PyChess's output:"; tail -20 "$work/pychess.out"; }
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
