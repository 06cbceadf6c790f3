"""What the Python tools share about their input files: a program, a file or
a folder that is missing or cannot be used ends the tool with one line that
names it (status 2), instead of a traceback."""

import os
import sys


def fail(tool, message):
    """Ends the tool with "tool: message" on standard error, status 2."""
    print(f"{tool}: {message}", file=sys.stderr)
    sys.exit(2)


def need_program(tool, path, hint=""):
    """The absolute path of an executable file, else the tool ends naming it."""
    if not os.path.isfile(path):
        fail(tool, f"{path}: no such program{hint}")
    if not os.access(path, os.X_OK):
        fail(tool, f"{path}: not executable")
    return os.path.abspath(path)


def need_file(tool, path):
    """The path of a readable file, else the tool ends naming it."""
    if not os.path.exists(path):
        fail(tool, f"{path}: no such file")
    if not os.path.isfile(path):
        fail(tool, f"{path}: not a file")
    if not os.access(path, os.R_OK):
        fail(tool, f"{path}: not readable")
    return path


def need_folder(tool, path):
    """The path of a folder that can be entered, else the tool ends naming it."""
    if not os.path.isdir(path):
        fail(tool, f"{path}: no such folder")
    if not os.access(path, os.R_OK | os.X_OK):
        fail(tool, f"{path}: cannot be entered")
    return path
