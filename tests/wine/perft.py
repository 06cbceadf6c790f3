#!/usr/bin/env python3
"""vornak-perft.exe under wine: the shared perft suite at the shallow depths
(expected counts up to a limit, as the Linux suite runs by default), one run
per position at the deepest such depth, compared with the expected count.

    perft.py PERFT.epd [MAX_NODES]"""

import sys

import winetest


def main():
    suite = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    perft = winetest.windows_program("vornak-perft")
    checks = winetest.Checks()
    with open(suite) as f:
        for line in f:
            fen, _, counts = line.partition(";")
            if line.startswith("#") or not counts:
                continue
            depths = {}
            for item in counts.split(";"):
                depth, count = item.split()
                depths[int(depth[1:])] = int(count)
            shallow = [d for d, c in depths.items() if c <= limit]
            if not shallow:
                continue
            depth = max(shallow)
            status, output, errors = winetest.run(perft, [fen.strip(), str(depth)])
            expected = b"nodes %d\r\n" % depths[depth]
            checks.check(status == 0 and output == expected, "%s depth %d" % (fen.strip(), depth),
                         "got %r (status %d, %r), expected %r" % (output, status, errors, expected))
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
