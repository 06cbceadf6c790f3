#!/usr/bin/env python3
"""vornak.exe under wine with pipes: the command-line forms with their exact
output bytes and exit statuses, the one-shot search, and the text files it
writes (the default vornak.ini in place of an invalid one, and the log, with
CRLF line ends, else the bytes of the Linux build's files).

Windows writes text with CRLF line ends, standard output too: the expected
bytes are the Linux ones with every line feed after a carriage return."""

import os
import shutil
import subprocess
import sys
import tempfile

import winetest

TT_LINE_32768 = b"Eintr\x84ge Hashtabelle:   32768 (default:  131072)\n"
VALID_LIST = b"\n G\x81ltige Werte: 16384, 32768, 65536, 131072, 262144, 524288,\n 1048576, 2097152, 4194304"

# (arguments, everything printed up to the end (quit included), exit status)
ARGUMENT_TABLE = [
    ([], b"", 0),
    (["32768", "60000"], TT_LINE_32768 + b"Eintr\x84ge Scoretabelle:  60000 (default:  100000)\n", 0),
    (["12345", "60000"], b"Wert f\x81r Hashtabelle (  12345) ist zu klein!!\n", 1),
    (["20000", "60000"], b"Ung\x81ltiger Wert (  20000) f\x81r Hashtabelle!!\n" + VALID_LIST, 1),
    (["-5", "60000"], b"Ung\x81ltiger Wert (     -5) f\x81r Hashtabelle!!\n" + VALID_LIST, 1),
    (["32768", "-5"], TT_LINE_32768 + b"Eintr\x84ge Scoretabelle:     -5 (default:  100000)\n", 0),
    (["32768", "40000"], TT_LINE_32768 + b"Wert f\x81r 2. Hashtabelle (  40000) ist zu klein!!\n", 1),
    (["1", "2", "3"], b"Eintr\x84ge Hashtabelle:       1 (default:  131072)\n"
                      b"Eintr\x84ge Scoretabelle:      2 (default:  100000)\n", 0),
    (["1", "2", "3", "4"], b"", 0),
    (["setboard"], b"", 0),
    (["setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x"], b"", 0),
    (["setboard 8/8/8/8/8/8/8/8 w"], b"Hello from VORNAK ONYX v1.0!\ntellusererror Illegal position\n", 0),
]

CONFIG = (b"HASHSIZE [0 - 128 MB]=1\nBOOK [ON or OFF]=OFF\nPOWER-BLITZ MODE [ON or OFF]=ON\n"
          b"HIGH SELECTIVITY [ON, OFF or MAX]=OFF\nLOG-FILE [ON or OFF]=%s\n\n")


def in_fresh_directory(config):
    directory = tempfile.mkdtemp(prefix="vornak_wine_")
    if config is not None:
        with open(os.path.join(directory, "vornak.ini"), "wb") as f:
            f.write(config)
    return directory


def read(directory, name):
    path = os.path.join(directory, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def main():
    engine = winetest.windows_program("vornak")
    linux_engine = os.environ.get("VORNAK_LINUX_BINARY", "")
    checks = winetest.Checks()
    made = []

    for arguments, output, status in ARGUMENT_TABLE:
        directory = in_fresh_directory(CONFIG % b"OFF")
        made.append(directory)
        got_status, got_output, _ = winetest.run(engine, arguments, b"quit\n", directory, relay=True)
        checks.check(got_status == status, "%s: exit status %d, expected %d" % (arguments, got_status, status))
        checks.check(got_output == winetest.crlf(output), "%s: output" % arguments,
                     "got %r\n  expected %r" % (got_output, winetest.crlf(output)))

    # the authorship notice, one line
    directory = in_fresh_directory(CONFIG % b"OFF")
    made.append(directory)
    got_status, got_output, _ = winetest.run(engine, ["4242", "60000", "x"], b"quit\n", directory, relay=True)
    checks.check(got_status == 0 and got_output.count(b"telluser Vornak ONYX v1.0") == 1 and
                 got_output.endswith(b"\r\n"), "4242: one telluser line", repr(got_output))

    # a one-shot search of a mate in one, standard input left open and unread
    directory = in_fresh_directory(CONFIG % b"OFF")
    made.append(directory)
    process = subprocess.Popen(winetest.command(engine, ["setboard 7k/8/6K1/8/8/8/8/5Q2 w"], relay=True),
                               cwd=directory, env=winetest.wine_environment(), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    got_output = process.stdout.read()  # up to the end: the program ends by itself
    got_status = process.wait(timeout=60)
    process.stdin.close()
    checks.check(got_status == 0 and got_output.startswith(b"Hello from VORNAK ONYX v1.0!\r\n") and
                 b"1. ... f1f8\r\n" in got_output, "one-shot setboard: greeting and the mate", repr(got_output))

    # the files: the Linux build's bytes, with CRLF in the text files
    if linux_engine:
        for description, config, commands, files in [
                ("invalid vornak.ini", b"HASHSIZE=999\n", b"quit\n", ["vornak.ini"]),
                ("log on", CONFIG % b"ON", b"force\ne2e4\nquit\n", ["VNK_LOG.001"])]:
            on_windows, on_linux = in_fresh_directory(config), in_fresh_directory(config)
            made += [on_windows, on_linux]
            windows_run = winetest.run(engine, [], commands, on_windows, relay=True)
            # a home of its own: no real per-user settings folder is read or written
            home = tempfile.mkdtemp(prefix="vornak_home_")
            made.append(home)
            linux_run = subprocess.run([linux_engine], input=commands, cwd=on_linux,
                                       env=dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
            checks.check(windows_run[0] == linux_run.returncode,
                         "%s: exit status %d, on Linux %d" % (description, windows_run[0], linux_run.returncode))
            checks.check(windows_run[1] == winetest.crlf(linux_run.stdout), "%s: output" % description,
                         "got %r\n  on Linux %r" % (windows_run[1], linux_run.stdout))
            for name in files:
                windows_file, linux_file = read(on_windows, name), read(on_linux, name)
                checks.check(linux_file is not None and windows_file == winetest.crlf(linux_file),
                             "%s: %s is the Linux file with CRLF line ends" % (description, name),
                             "got %r\n  on Linux %r" % (windows_file, linux_file))
    else:
        checks.check(False, "VORNAK_LINUX_BINARY is not set: the files were not compared")

    # an invalid vornak.ini beside an older backup: kept under the next free
    # name, the older backup untouched, no temporary file left
    directory = in_fresh_directory(b"HASHSIZE=999\n")
    made.append(directory)
    with open(os.path.join(directory, "vornak.ini.bak"), "wb") as f:
        f.write(b"older\n")
    winetest.run(engine, [], b"quit\n", directory, relay=True)
    checks.check(read(directory, "vornak.ini.bak") == b"older\n" and
                 read(directory, "vornak.ini.bak.1") == b"HASHSIZE=999\n" and
                 (read(directory, "vornak.ini") or b"").startswith(b"HASHSIZE [0 - 128 MB]=8\r\n") and
                 not any(".new-" in name for name in os.listdir(directory)),
                 "invalid vornak.ini beside a backup: kept as vornak.ini.bak.1", repr(sorted(os.listdir(directory))))

    for directory in made:
        shutil.rmtree(directory, ignore_errors=True)
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
