#!/usr/bin/env python3
"""The Windows zip as a user gets it: cpack -G ZIP from the Windows build,
unpacked into a scratch folder, its files exactly the listed ones (the docs/ pages among them), the text
files in CRLF, the book the source tree's; then, under wine, the unpacked
vornak.exe started in its folder answers UCI and plays from its book.

    zip.py SOURCE_DIR

The environment comes from CTest as for the wine tests (VORNAK_WINDOWS_DIR,
WINEPREFIX). Skipped (status 77) where the Windows build or cpack is missing;
the wine_windows_build test says so loudly."""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import uci_check

winetest = uci_check.winetest

PROGRAMS = ("vornak.exe", "vornak-book.exe", "vornak-perft.exe", "vornak-bench.exe", "vornak-annotate.exe",
            "vornak-epd.exe")
TEXTS = {"vornak.ini": "vornak.ini", "README.txt": "README.md", "COPYING.txt": "COPYING"}
BOOK = ("book.dat", "book.ind")


def main():
    source = sys.argv[1]
    windows = os.environ.get("VORNAK_WINDOWS_DIR", "")
    config = os.path.join(windows, "CPackConfig.cmake")
    cpack = shutil.which("cpack")
    if not os.path.isfile(os.path.join(windows, "vornak.exe")) or not os.path.isfile(config) or not cpack:
        winetest.skip("the Windows build (%s) or cpack is missing" % windows)
    checks = winetest.Checks()
    scratch = tempfile.mkdtemp(prefix="vornak-zip-")
    try:
        made = subprocess.run([cpack, "-G", "ZIP", "--config", config, "-B", os.path.join(scratch, "out")],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        archives = [n for n in os.listdir(os.path.join(scratch, "out")) if n.endswith(".zip")] \
            if made.returncode == 0 else []
        if not checks.check(len(archives) == 1, "cpack -G ZIP makes one zip", made.stdout[-3000:]):
            return checks.status()
        print("zip: " + archives[0])
        unpacked = os.path.join(scratch, "unpacked")
        with zipfile.ZipFile(os.path.join(scratch, "out", archives[0])) as archive:
            names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            archive.extractall(unpacked)
        folder = archives[0][:-len(".zip")]
        pages = tuple("docs/" + n for n in os.listdir(os.path.join(source, "docs")) if n.endswith(".md"))
        expected = sorted(folder + "/" + n for n in PROGRAMS + tuple(TEXTS) + BOOK + pages)
        checks.check(names == expected, "the zip holds exactly the listed files in one folder",
                     "missing %s, unexpected %s" % (sorted(set(expected) - set(names)),
                                                    sorted(set(names) - set(expected))))
        home = os.path.join(unpacked, folder)

        for shipped, original in sorted(TEXTS.items()):
            with open(os.path.join(home, shipped), "rb") as f:
                text = f.read()
            if original == "vornak.ini":
                linux = uci_check.shipped_settings(source)  # the book on
            else:
                with open(os.path.join(source, original), "rb") as f:
                    linux = f.read()
            bare = text.replace(b"\r\n", b"").count(b"\n")
            checks.check(bare == 0 and b"\r\r" not in text and text.count(b"\r\n") == linux.count(b"\n"),
                         "%s has CRLF line ends, each line once" % shipped,
                         "%d line feeds without a carriage return" % bare)
            checks.check(text.replace(b"\r\n", b"\n") == linux, "%s is %s" % (shipped, original))
        for name in BOOK:
            with open(os.path.join(home, name), "rb") as packed, open(os.path.join(source, name), "rb") as f:
                checks.check(packed.read() == f.read(), "%s is the source tree's book" % name)

        if not (shutil.which("wine") or shutil.which("wine64")):
            print("wine is not installed: the unpacked vornak.exe was not run")
            return checks.status()
        # the unpacked engine in its own folder, as Arena and Cute Chess start it
        engine = os.path.join(home, "vornak.exe")
        outcome, transcript = uci_check.play(winetest.command(engine, relay=True), home,
                                             winetest.wine_environment(), line_end="\r\n", book=True)
        checks.check(outcome == "ok", "the unpacked vornak.exe plays over UCI with its book: " + outcome,
                     "\n  ".join(transcript))
        return checks.status()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
