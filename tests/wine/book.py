#!/usr/bin/env python3
"""vornak-book.exe under wine builds the same book.dat and book.ind, byte for
byte, as the Linux build's vornak-book from the same games.

    book.py LINUX_VORNAK_BOOK GAMES.pgn..."""

import os
import shutil
import subprocess
import sys
import tempfile

import winetest


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    linux_builder, games = sys.argv[1], sys.argv[2:]
    builder = winetest.windows_program("vornak-book")
    checks = winetest.Checks()
    work = tempfile.mkdtemp(prefix="vornak_wine_book_")
    try:
        for name in games:
            on_windows, on_linux = os.path.join(work, "windows"), os.path.join(work, "linux")
            for directory in (on_windows, on_linux):
                shutil.rmtree(directory, ignore_errors=True)
                os.makedirs(directory)
            # the Windows program is given the paths as they are: wine maps them
            status, output, _ = winetest.run(builder, [on_windows, name])
            linux = subprocess.run([linux_builder, on_linux, name], stdout=subprocess.PIPE, timeout=120)
            checks.check(status == 0 == linux.returncode, "%s: exit statuses %d and %d on Linux" %
                         (name, status, linux.returncode))
            checks.check(output == winetest.crlf(linux.stdout), "%s: the report" % name,
                         "got %r\n  on Linux %r" % (output, linux.stdout))
            for book_file in ("book.dat", "book.ind"):
                windows_bytes = read(os.path.join(on_windows, book_file))
                linux_bytes = read(os.path.join(on_linux, book_file))
                checks.check(len(linux_bytes) > 0 and windows_bytes == linux_bytes,
                             "%s: %s byte for byte (%d bytes, on Linux %d)" %
                             (name, book_file, len(windows_bytes), len(linux_bytes)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
