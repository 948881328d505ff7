#!/usr/bin/env python3
"""Runs the perft table against the engine through its PERFT command.

Each line of the table holds the four FEN fields of a position followed by
pairs "Dn count" (the number of leaf nodes n plies deep). Every position is
set up with SETBOARD in an engine process of its own and PERFT is asked for
each selected depth; the "moves = " lines must give the table's counts.

  run_perft.py ENGINE TABLE [--below N] [--from N] [--jobs J]

--below N keeps only the counts below N, --from N only those of N and
above, so that one table serves a quick test and a slow one.
"""
import argparse
import concurrent.futures
import re
import subprocess
import sys


def read_table(path):
    positions = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            fen, ops = " ".join(fields[:4]), fields[4:]
            counts = [(int(ops[i][1:]), int(ops[i + 1])) for i in range(0, len(ops) - 1, 2)
                      if re.fullmatch(r"D\d+", ops[i])]
            positions.append((number, fen, counts))
    return positions


def run_position(engine, fen, counts):
    """Each PERFT is sent once the one before has answered: a command that
    waits stops a running PERFT."""
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, bufsize=1)
    proc.stdin.write(f"setboard {fen}\n")
    found = []
    for depth, _ in counts:
        proc.stdin.write(f"perft {depth}\n")
        proc.stdin.flush()
        answer = None
        for line in proc.stdout:
            answer = re.search(r"moves = (\d+)|Error", line)
            if answer:
                break
        if not answer or not answer.group(1):
            break
        found.append(int(answer.group(1)))
    out, err = proc.communicate("quit\n", timeout=3600)
    problems = []
    if proc.returncode != 0 or err:
        problems.append(f"exit status {proc.returncode}, standard error {err.strip()!r}")
    for i, (depth, expected) in enumerate(counts):
        got = found[i] if i < len(found) else None
        if got != expected:
            problems.append(f"depth {depth}: expected {expected}, got {got}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("table")
    parser.add_argument("--below", type=int, default=None)
    parser.add_argument("--from", dest="start", type=int, default=None)
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()

    work = []
    for number, fen, counts in read_table(args.table):
        chosen = [(d, n) for d, n in counts
                  if (args.below is None or n < args.below) and (args.start is None or n >= args.start)]
        if chosen:
            work.append((number, fen, chosen))
    if not work:
        sys.exit("no perft counts selected")

    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda w: (w, run_position(args.engine, w[1], w[2])), work)
        for (number, fen, chosen), problems in results:
            for problem in problems:
                print(f"line {number} ({fen}): {problem}")
                failures += 1
    checked = sum(len(w[2]) for w in work)
    print(f"{checked} counts of {len(work)} positions checked, {failures} wrong")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
