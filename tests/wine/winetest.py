"""What the tests of the Windows programs under wine share: finding wine and
the cross-built programs (a test is skipped with status 77 when either is
missing), a wine prefix of their own, created once, and running a program
with its standard input and output as pipes.

The environment comes from CTest: VORNAK_WINDOWS_DIR (the cross build) and
WINEPREFIX (a directory under the Linux build)."""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
SERVER_LINGER = 10  # seconds the wineserver waits for the next program


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIPPED)


def wine_command():
    for name in ("wine", "wine64"):
        path = shutil.which(name)
        if path:
            return path
    skip("wine is not installed")


def windows_program(name):
    """The path of a cross-built program (name without .exe)."""
    directory = os.environ.get("VORNAK_WINDOWS_DIR", "")
    path = os.path.join(directory, name + ".exe")
    if not os.path.isfile(path):
        skip("%s is not built (cmake --preset windows && cmake --build --preset windows)" % path)
    return path


_environment = None


def wine_environment():
    """The environment for wine: quiet, no display, the prefix made once and
    its wineserver and services up before the first program runs."""
    global _environment
    if _environment is not None:
        return _environment
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.join(tempfile.gettempdir(), "vornak-wine-prefix"))
    env["WINEDEBUG"] = "-all"
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="  # no offer to install .NET or a browser
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    prefix = env["WINEPREFIX"]
    os.makedirs(os.path.dirname(prefix) or ".", exist_ok=True)
    quiet = dict(env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # tests run side by side: the first one makes the prefix, the others wait for it
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isfile(os.path.join(prefix, "system.reg")):
            subprocess.run([wine_command(), "wineboot", "--init"], timeout=300, **quiet)
        # The wineserver and the services it starts with the first program
        # inherit that program's standard output and keep it open for seconds
        # after its end: they are started here, on nothing, to stay a while.
        server = shutil.which("wineserver")
        if server:
            subprocess.run([server, "--persistent=%d" % SERVER_LINGER], timeout=60, **quiet)
        subprocess.run([wine_command(), "wineboot"], timeout=300, **quiet)
    _environment = env
    return env


def command(program, arguments=(), relay=False):
    """The command line that runs a Windows program under wine. With relay,
    through pipe-relay.exe: Windows pipes for its standard input and output
    in place of the Unix ones, which PeekNamedPipe cannot test under wine."""
    through = [windows_program("pipe-relay")] if relay else []
    return [wine_command()] + through + [program] + list(arguments)


# What wine prints when its own server went away under a program, before the
# program ran: a fault of wine on a busy machine (seen once in 148 runs), not
# of the program, so such a run is tried again.
WINE_FAULT = b"wine client error:"
WINE_ATTEMPTS = 3


def run(program, arguments=(), stdin=b"", cwd=None, timeout=120, relay=False):
    """Runs a Windows program with pipes: (exit status, standard output, standard error)."""
    for _ in range(WINE_ATTEMPTS):
        process = subprocess.run(command(program, arguments, relay), input=stdin, cwd=cwd,
                                 env=wine_environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=timeout)
        if not (process.stdout == b"" and WINE_FAULT in process.stderr):
            break
        print("wine failed to start the program (%s), again" % process.stderr.strip().decode(errors="replace"))
    return process.returncode, process.stdout, process.stderr


def crlf(text):
    """Text output as Windows writes it: every line feed after a carriage return."""
    return text.replace(b"\n", b"\r\n")


class Checks:
    """Counts failed checks and prints each; the status for sys.exit."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, condition, description, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED: " + description + ("\n  " + detail if detail else ""))
        return condition

    def status(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed else 0
