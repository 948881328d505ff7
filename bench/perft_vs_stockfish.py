#!/usr/bin/env python3
"""Perft speed of Tarvold against Stockfish's `go perft`, side by side.

Both engines run as one long-lived process each. For every position the two
take turns, run after run: each is brought to the position and synchronised
(Tarvold with PING, Stockfish with isready), then the clock runs from sending
the perft command to reading its count, so start-up and the set-up commands
are not timed. Prints the median time of each, leaf nodes per second and the
ratio Stockfish time / Tarvold time (1.0 means as fast as Stockfish).

    bench/perft_vs_stockfish.py [--runs N] [--tarvold build/tarvold] [--stockfish /usr/games/stockfish]

Stockfish is Debian's (apt-get install stockfish). Pin to one processor with
taskset if the machine is busy: taskset -c 3 bench/perft_vs_stockfish.py
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import time

# The standard perft positions: the start, "kiwipete" and positions 3 to 5 of
# the usual list, each at the depth that takes a second or so.
POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6),
    ("kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5),
    ("position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6),
    ("position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5),
    ("position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5),
]


class Engine:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def wait_for(self, marker):
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit(f"the engine ended while waiting for {marker!r}")
            if marker in line:
                return line

    def close(self):
        self.send("quit")
        self.process.stdin.close()
        self.process.wait(timeout=30)


def run_tarvold(engine, fen, depth):
    engine.send(f"setboard {fen}")
    engine.send("ping 1")
    engine.wait_for("pong 1")
    start = time.perf_counter()
    engine.send(f"perft {depth}")
    line = engine.wait_for("moves = ")
    return int(line.split("=")[1]), time.perf_counter() - start


def run_stockfish(engine, fen, depth):
    engine.send(f"position fen {fen}")
    engine.send("isready")
    engine.wait_for("readyok")
    start = time.perf_counter()
    engine.send(f"go perft {depth}")
    line = engine.wait_for("Nodes searched")
    return int(line.split(":")[1]), time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--tarvold", default="build/tarvold")
    parser.add_argument("--stockfish", default=shutil.which("stockfish") or "/usr/games/stockfish")
    args = parser.parse_args()

    tarvold = Engine([args.tarvold])
    stockfish = Engine([args.stockfish])
    stockfish.send("uci")
    stockfish.wait_for("uciok")

    print(f"{'position':<11} {'depth':>5} {'leaves':>11} | {'tarvold':>8} {'Mnps':>7} | {'stockfish':>9} {'Mnps':>7} | ratio")
    ratios = []
    totals = [0, 0.0, 0.0]
    for name, fen, depth in POSITIONS:
        times = {"tarvold": [], "stockfish": []}
        counts = set()
        for _ in range(args.runs):
            for label, engine, run in (("tarvold", tarvold, run_tarvold), ("stockfish", stockfish, run_stockfish)):
                count, seconds = run(engine, fen, depth)
                counts.add(count)
                times[label].append(seconds)
        if len(counts) != 1:
            sys.exit(f"the counts differ on {name}: {sorted(counts)}")
        leaves = counts.pop()
        t = statistics.median(times["tarvold"])
        s = statistics.median(times["stockfish"])
        ratios.append(s / t)
        totals = [totals[0] + leaves, totals[1] + t, totals[2] + s]
        print(f"{name:<11} {depth:>5} {leaves:>11} | {t:>7.3f}s {leaves / t / 1e6:>7.1f} | "
              f"{s:>8.3f}s {leaves / s / 1e6:>7.1f} | {s / t:.2f}x")
    leaves, t, s = totals
    print(f"{'all':<11} {'':>5} {leaves:>11} | {t:>7.3f}s {leaves / t / 1e6:>7.1f} | "
          f"{s:>8.3f}s {leaves / s / 1e6:>7.1f} | {s / t:.2f}x (median of the positions {statistics.median(ratios):.2f}x)")
    tarvold.close()
    stockfish.close()


if __name__ == "__main__":
    main()
