"""What the analysis tools' tests share: checks counted and printed (the wine
tests' Checks), a scratch folder with a home of its own (the engine's per-user settings stay out of the
user's), and the programs run in it."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "wine"))

from winetest import Checks, skip  # noqa: E402,F401  (counted checks, status 77 for a skip)

MINIATURE = """[Event "Miniature"]
[Site "Club"]
[Date "2027.01.04"]
[Round "1"]
[White "Scholar"]
[Black "Victim"]
[Result "1-0"]

1. e4 {A good start [%clk 0:05:00]} e5 2. Bc4 Nc6 (2... Nf6 3. d3) 3. Qh5 Nf6 $2 4. Qxf7# 1-0
"""

BROKEN = """[Event "Broken"]
[White "Alpha"]
[Black "Beta"]
[Result "*"]

1. e4 e5 2. Ke3 Nc6 *
"""

QUIET = """[Event "Quiet"]
[White "Gamma"]
[Black "Delta"]
[Result "1/2-1/2"]

1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 1/2-1/2
"""


class Scratch:
    """A scratch folder with a home of its own, removed at the end."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="vornak-tools-")
        os.makedirs(os.path.join(self.path, "home"))
        self.env = dict(os.environ, HOME=os.path.join(self.path, "home"),
                        XDG_CONFIG_HOME=os.path.join(self.path, "home", ".config"))

    def file(self, name, text=None):
        path = os.path.join(self.path, name)
        if text is not None:
            with open(path, "w") as f:
                f.write(text)
        return path

    def read(self, name):
        with open(self.file(name)) as f:
            return f.read()

    def run(self, command, timeout=300, stdin=subprocess.DEVNULL):
        return subprocess.run(command, cwd=self.path, env=self.env, stdin=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True, timeout=timeout)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
