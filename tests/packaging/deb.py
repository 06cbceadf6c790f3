#!/usr/bin/env python3
"""The Debian package as a user gets it: cpack -G DEB from the build, the
package unpacked with dpkg-deb -x into a scratch root, its files exactly the
listed ones in Debian's layout for games, each program's --version; then
installed by dpkg -i into another scratch root, whose engine plays over UCI
from an empty working folder with an empty home.

    deb.py SOURCE_DIR BUILD_DIR

Skipped (status 77) where dpkg-deb or cpack is missing."""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile

import uci_check

PROGRAMS = ("vornak", "vornak-book", "vornak-perft", "vornak-bench", "vornak-annotate", "vornak-epd")
DATA = ("vornak.ini", "book.dat", "book.ind")
EXPECTED = (
    ["usr/games/" + p for p in PROGRAMS]
    + ["usr/share/games/vornak/" + f for f in DATA]
    + ["usr/share/games/plugins/xboard/vornak.eng",
       "usr/share/man/man6/vornak.6.gz", "usr/share/man/man6/vornak-book.6.gz",
       "usr/share/man/man6/vornak-perft.6.gz", "usr/share/man/man6/vornak-bench.6.gz",
       "usr/share/man/man6/vornak-annotate.6.gz", "usr/share/man/man6/vornak-epd.6.gz",
       "usr/share/games/vornak/pychess/engines.json", "usr/share/games/vornak/gnome-chess/engines.conf",
       "usr/share/games/vornak/scid/engines.dat",
       "usr/share/doc/vornak/README.md", "usr/share/doc/vornak/copyright",
       "usr/share/doc/vornak/changelog.gz"])


def doc_pages(source):
    """The pages of docs/ the README links to, installed beside it."""
    return ["usr/share/doc/vornak/docs/" + n for n in sorted(os.listdir(os.path.join(source, "docs")))
            if n.endswith(".md")]


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(found)


def control_fields(package):
    text = subprocess.run(["dpkg-deb", "--field", package], check=True, stdout=subprocess.PIPE,
                          universal_newlines=True).stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line and not line.startswith(" "))


def main():
    source, build = sys.argv[1], sys.argv[2]
    cpack = shutil.which("cpack")
    if not shutil.which("dpkg-deb") or not cpack:
        print("skipped: dpkg-deb or cpack is not installed")
        return 77
    checks = uci_check.winetest.Checks()
    scratch = tempfile.mkdtemp(prefix="vornak-deb-")
    try:
        made = subprocess.run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                               "-B", os.path.join(scratch, "out")],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        packages = [n for n in os.listdir(os.path.join(scratch, "out")) if n.endswith(".deb")] \
            if made.returncode == 0 else []
        if not checks.check(len(packages) == 1, "cpack -G DEB makes one package", made.stdout[-3000:]):
            return checks.status()
        package = os.path.join(scratch, "out", packages[0])
        print("package: " + packages[0])

        fields = control_fields(package)
        checks.check(fields.get("Package") == "vornak" and fields.get("Section") == "games",
                     "the package is vornak, in section games", str(fields))
        checks.check("libc6" in fields.get("Depends", ""), "it depends on the C library", str(fields))

        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        found = files_under(root)
        expected = sorted(EXPECTED + doc_pages(source))
        checks.check(found == expected, "the package holds exactly the listed files",
                     "missing %s, unexpected %s" % (sorted(set(expected) - set(found)),
                                                    sorted(set(found) - set(expected))))
        for name in DATA:
            path = os.path.join(root, "usr/share/games/vornak", name)
            if name == "vornak.ini":
                shipped, what = uci_check.shipped_settings(source), "the source tree's %s with the book on"
            else:
                with open(os.path.join(source, name), "rb") as f:
                    shipped, what = f.read(), "the source tree's %s"
            with open(path, "rb") as packaged:
                checks.check(os.path.isfile(path) and packaged.read() == shipped, "%s is %s" % (path, what % name))
        checks.check(os.path.getsize(os.path.join(root, "usr/share/games/vornak/book.dat")) > 0,
                     "the book is not empty")
        with open(os.path.join(root, "usr/share/games/vornak/pychess/engines.json")) as f:
            entry = f.read()
        checks.check('"command": "/usr/games/vornak"' in entry,
                     "the PyChess entry names the installed engine by its absolute path", entry)
        for page in (p + ".6.gz" for p in PROGRAMS):
            with gzip.open(os.path.join(root, "usr/share/man/man6", page)) as text:
                checks.check(b".TH " in text.read(), "the man page %s unpacks to a page" % page)
        for program in PROGRAMS:
            path = os.path.join(root, "usr/games", program)
            run = subprocess.run([path, "--version"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 universal_newlines=True, timeout=30)
            checks.check(run.returncode == 0 and run.stdout.startswith(program + " "),
                         "%s --version prints its name and version" % program,
                         "status %d: %r %r" % (run.returncode, run.stdout, run.stderr))

        # dpkg installs it into a root of its own (without the libraries the
        # package depends on: that root has no system)
        installed = os.path.join(scratch, "installed")
        os.makedirs(os.path.join(installed, "var/lib/dpkg/info"))
        os.makedirs(os.path.join(installed, "var/lib/dpkg/updates"))
        open(os.path.join(installed, "var/lib/dpkg/status"), "w").close()
        dpkg = subprocess.run(["dpkg", "--root=" + installed, "--force-depends", "--force-not-root",
                               "--force-script-chrootless", "-i", package],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        listed = subprocess.run(["dpkg-query", "--root=" + installed, "-W", "-f=${Status}", "vornak"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        if checks.check(dpkg.returncode == 0 and listed.stdout == "install ok installed",
                        "dpkg -i installs the package into a scratch root", dpkg.stdout + listed.stdout):
            root = installed

        # The engine of the package, as an interface starts it: an empty
        # working folder, a home of its own, the book switched on.
        work = os.path.join(scratch, "work")
        home = os.path.join(scratch, "home")
        os.makedirs(work)
        os.makedirs(home)
        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        outcome, transcript = uci_check.play([os.path.join(root, "usr/games/vornak")], work, env, book=True)
        checks.check(outcome == "ok", "the packaged engine plays over UCI from an empty folder: " + outcome,
                     "\n  ".join(transcript))
        checks.check(os.listdir(work) == [], "the working folder stays empty", str(os.listdir(work)))
        return checks.status()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
