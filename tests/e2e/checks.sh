# Shared by the e2e scripts (sourced): Debian's engines and xboard on the
# path, the skip when a tool is missing, the work folder and the counted
# checks.

export PATH="/usr/games:$PATH"
passed=0
failed=0

# Exits with 77 (skipped) unless every tool named is installed.
skip_unless_installed() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# Sets work to a new temporary folder /tmp/vornak_NAME_XXXXXX, removed at exit.
make_work_folder() {  # make_work_folder NAME
  work="$(mktemp -d "/tmp/vornak_$1_XXXXXX")"
  trap 'rm -rf "$work"' EXIT
}

check() {  # check DESCRIPTION CONDITION...
  local description="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $description"
  fi
}
