#!/usr/bin/env python3
"""The Windows programs keep the search state in plain variables: MinGW's
compilers emulate thread-local variables with a library call on every
access, which once made the Windows engine eight times slower than the Linux
one. Lists the emulated thread-local variables of each program (the symbols
__emutls_v.NAME) and fails when one is the program's own: only the C++
runtime's exception globals may be there.

    native_state.py"""

import re
import shutil
import subprocess
import sys

import winetest

RUNTIME = re.compile(r"get_global")  # libstdc++'s per-thread exception state


def main():
    nm = shutil.which("x86_64-w64-mingw32-nm")
    if not nm:
        winetest.skip("x86_64-w64-mingw32-nm is not installed")
    checks = winetest.Checks()
    for name in ("vornak", "vornak-perft", "vornak-bench", "vornak-book"):
        program = winetest.windows_program(name)
        symbols = subprocess.run([nm, program], stdout=subprocess.PIPE, text=True, check=True).stdout
        emulated = sorted(set(re.findall(r"__emutls_v\.(\S+)", symbols)))
        own = [symbol for symbol in emulated if not RUNTIME.search(symbol)]
        checks.check(not own, "%s has no emulated thread-local variables of its own" % name,
                     "%d of them: %s" % (len(own), " ".join(own[:10])))
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
