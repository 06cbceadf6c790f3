#!/usr/bin/env python3
"""The Windows programs keep the search state in Windows' native thread-local
storage: MinGW's GCC emulates thread-local variables with a library call on
every access, which once made the Windows engine eight times slower than the
Linux one, and plain globals would let the search's helper threads trample on
each other. For each program: no emulated thread-local variable of its own
(the symbols __emutls_v.NAME; only the C++ runtime's exception globals may be
there), and the position (piece_board) inside the program's .tls section.

    native_state.py"""

import re
import shutil
import subprocess
import sys

import winetest

RUNTIME = re.compile(r"get_global")  # libstdc++'s per-thread exception state


def output(command):
    return subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout


def tls_section(objdump, program):
    """The .tls section's (start, end) addresses, or None."""
    match = re.search(r"^\s*\d+\s+\.tls\s+([0-9a-f]+)\s+([0-9a-f]+)", output([objdump, "-h", program]), re.M)
    if not match:
        return None
    size, start = int(match.group(1), 16), int(match.group(2), 16)
    return start, start + size


def main():
    nm = shutil.which("x86_64-w64-mingw32-nm")
    objdump = shutil.which("x86_64-w64-mingw32-objdump")
    if not nm or not objdump:
        winetest.skip("x86_64-w64-mingw32-nm or -objdump is not installed")
    checks = winetest.Checks()
    for name in ("vornak", "vornak-perft", "vornak-bench", "vornak-book", "vornak-annotate", "vornak-epd"):
        program = winetest.windows_program(name)
        symbols = output([nm, program])
        emulated = sorted(set(re.findall(r"__emutls_v\.(\S+)", symbols)))
        own = [symbol for symbol in emulated if not RUNTIME.search(symbol)]
        checks.check(not own, "%s has no emulated thread-local variables of its own" % name,
                     "%d of them: %s" % (len(own), " ".join(own[:10])))
        board = re.search(r"^([0-9a-f]+) \w piece_board$", symbols, re.M)
        section = tls_section(objdump, program)
        checks.check(board is not None and section is not None
                     and section[0] <= int(board.group(1), 16) < section[1],
                     "%s keeps the position in its .tls section" % name,
                     "piece_board %s, .tls %s" % (board.group(1) if board else "not found",
                                                  "%x-%x" % section if section else "missing"))
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
