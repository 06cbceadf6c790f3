#!/bin/sh
# The developer tools answer --help (status 0, a usage text) and name a
# missing file in one line (status 2, no traceback). Argument: the checkout.
set -u
root="$1"
failed=0
fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

for tool in compare-nps make-book time-use uci-memory soak loaded-match; do
  if "$root/tools/$tool" --help >"$out" 2>&1 && [ -s "$out" ] && ! grep -q Traceback "$out"; then
    echo "ok: $tool --help"
  else
    fail "$tool --help: $(head -3 "$out")"
  fi
done

# tool and arguments that name /nonexistent/x; the answer names it in one line
while read -r tool arguments; do
  # shellcheck disable=SC2086
  "$root/tools/$tool" $arguments >"$out" 2>&1
  status=$?
  if [ "$status" -eq 2 ] && [ "$(wc -l <"$out")" -eq 1 ] && grep -q "^$tool: /nonexistent/x" "$out"; then
    echo "ok: $tool $arguments: $(cat "$out")"
  else
    fail "$tool $arguments: status $status: $(head -5 "$out")"
  fi
done <<EOF_CASES
compare-nps --no-install --vornak /nonexistent/x
make-book /nonexistent/x
time-use --pgn /nonexistent/x
time-use -e /nonexistent/x 1+0.01
time-use -d /nonexistent/x 1+0.01
uci-memory /nonexistent/x /tmp
uci-memory /bin/true /nonexistent/x
soak --engine /nonexistent/x --games 1
EOF_CASES
[ "$failed" -eq 0 ]
