#!/bin/sh
# Configures the sources as a machine without GoogleTest would: the
# configure step must pass, say that the tests are not built, and still give
# the engine and its programs as targets. Arguments: the cmake program and
# the source folder.
set -u
cmake_program="$1"
source="$2"
work="$(mktemp -d /tmp/vornak_nogtest_XXXXXX)"
trap 'rm -rf "$work"' EXIT
if ! "$cmake_program" -S "$source" -B "$work" -DCMAKE_BUILD_TYPE=Release \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAILED: configure without GoogleTest"
  exit 1
fi
failed=0
grep -q "GoogleTest not found: the programs are built, the tests are not" "$work/configure.log" ||
  { echo "FAILED: no line saying the tests are not built"; failed=1; }
"$cmake_program" --build "$work" --target help >"$work/targets" 2>&1
for target in vornak vornak-book vornak-perft vornak-bench; do
  grep -q "^\.\.\. $target\$" "$work/targets" || { echo "FAILED: no target $target"; failed=1; }
done
if grep -q "unit_tests" "$work/targets"; then echo "FAILED: the tests are configured"; failed=1; fi
[ "$failed" -eq 0 ] && echo "ok: configured without GoogleTest, programs only"
exit "$failed"
