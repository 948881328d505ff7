#!/usr/bin/env python3
"""The effective branching factor of Tarvold's search over UCI: each
position searched for a fixed time (10 s unless told), and from its "info
depth ... nodes ..." lines the geometric mean of nodes(d) / nodes(d-1) over
the last four completed iterations, with the depth reached and the nodes a
second. Not part of the test run.

  bench/ebf.py build/tarvold                        the four positions below, 10 s each
  bench/ebf.py build/tarvold --option "Selective Search=true" --time 5
  bench/ebf.py build/tarvold --fen "8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 50"

The positions are the start position, a middlegame, Kiwipete and a rook
ending (those of build/bench/search_bench), or the --fen positions given.
nodes(d) is the node count of the line that ends iteration d: the first
line of that depth with a main line and an exact score (bounds are left
out, and so is the line sent at the stop, which repeats the last depth with
the nodes of the unfinished iteration added). The overall figure is the geometric mean of the
positions' figures. One position is searched at a time unless --jobs says
more, in an engine process of its own; a busy machine lowers the nodes a
second but hardly the branching factor. The engine draws its hash keys
afresh in each process, so the node counts differ from run to run: --runs N
searches each position N times and gives the geometric mean of the runs.
"""
import argparse
import math
import os
import shutil
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from gauntlet import PeerError, Process, check_options, option  # noqa: E402

START = 10.0  # seconds for the engine to start and answer
ITERATIONS = 4  # the last completed iterations whose growth is averaged
POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
    ("middlegame", "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10"),
    ("kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("rook ending", "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40"),
]


def fields(line):
    """An info line's numeric fields, whether it has a main line and whether
    its score is a bound."""
    words = line.split()
    numbers = {}
    for key in ("depth", "nodes", "time", "nps"):
        if key in words:
            at = words.index(key)
            if at + 1 < len(words) and words[at + 1].isdigit():
                numbers[key] = int(words[at + 1])
    return numbers, "pv" in words, "lowerbound" in words or "upperbound" in words


def iterations(lines):
    """{depth: (nodes, milliseconds)} for the completed iterations of a
    search's info lines, in order: the first exact line with a main line at
    each depth. The line sent at the stop repeats the last depth with the
    unfinished iteration's nodes added, and so is not the first."""
    exact = []
    for line in lines:
        numbers, has_pv, bound = fields(line)
        if line.startswith("info ") and has_pv and not bound and "depth" in numbers and "nodes" in numbers:
            exact.append((numbers["depth"], numbers["nodes"], numbers.get("time", 0)))
    done = {}
    for depth, nodes, ms in exact:
        done.setdefault(depth, (nodes, ms))
    return done


def branching_factor(done):
    """The geometric mean of nodes(d)/nodes(d-1) over the last ITERATIONS
    completed iterations, or None when there are not that many in a row."""
    if not done:
        return None
    deepest = max(done)
    depths = list(range(deepest - ITERATIONS, deepest + 1))
    if any(d not in done for d in depths) or done[depths[0]][0] <= 0:
        return None
    return (done[deepest][0] / done[depths[0]][0]) ** (1 / ITERATIONS)


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def search(args, fen):
    """The info lines of one search of args.time seconds, and its seconds."""
    engine = Process(args.engine)
    try:
        engine.send("uci")
        engine.expect(r"uciok", START, "uciok")
        for name, value in args.options:
            engine.send(f"setoption name {name} value {value}")
        engine.send("isready")
        engine.expect(r"readyok", START, "readyok")
        engine.send(f"position fen {fen}")
        started = time.monotonic()
        engine.send(f"go movetime {round(args.time * 1000)}")
        lines = []
        deadline = started + args.time + START
        while True:
            line = engine.read(deadline - time.monotonic())
            if line is None:
                raise PeerError(f"no bestmove within {args.time + START:g} s")
            if line.startswith("bestmove"):
                return lines, time.monotonic() - started
            if line.startswith("info "):
                lines.append(line)
    finally:
        engine.close()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", help="the tarvold program, or another UCI engine")
    p.add_argument("--time", type=float, default=10.0, help="seconds a position (default 10)")
    p.add_argument("--option", type=option, action="append", default=[], dest="options",
                   help="a UCI option, NAME=VALUE; may repeat")
    p.add_argument("--fen", action="append", help="a position to search instead of the four; may repeat")
    p.add_argument("--runs", type=int, default=1, help="searches of each position, in fresh processes (default 1)")
    p.add_argument("--jobs", type=int, default=1, help="positions searched side by side (default 1)")
    args = p.parse_args(argv)
    if not args.time > 0:
        p.error("--time must be more than 0")
    if args.runs < 1:
        p.error("--runs must be 1 or more")
    if not shutil.which(args.engine):
        sys.exit(f"{args.engine}: no such program")
    check_options({"command": args.engine, "options": args.options, "name": os.path.basename(args.engine)})
    positions = [(f"fen {i + 1}", fen) for i, fen in enumerate(args.fen)] if args.fen else POSITIONS

    def one(task):
        try:
            return search(args, task[1])
        except PeerError as error:
            return error, 0.0

    tasks = [position for position in positions for _ in range(args.runs)]
    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        results = list(pool.map(one, tasks))
    print(f"{args.time:g} s a position" + (f", {args.runs} runs each" if args.runs > 1 else "")
          + "".join(f", {n}={v}" for n, v in args.options) + ":")
    means, failed = [], False
    for index, (name, fen) in enumerate(positions):
        factors = []
        for run, (lines, seconds) in enumerate(results[index * args.runs:(index + 1) * args.runs], 1):
            label = name + (f" #{run}" if args.runs > 1 else "")
            if isinstance(lines, PeerError):
                print(f"  {label:14} engine failed: {lines}")
                failed = True
                continue
            done = iterations(lines)
            factor = branching_factor(done)
            last = fields(lines[-1])[0] if lines else {}
            nodes = last.get("nodes", 0)
            ms = last.get("time") or round(seconds * 1000)
            nps = last.get("nps") or (round(nodes * 1000 / ms) if ms else 0)
            deepest = max(done) if done else 0
            growth = " ".join(f"{done[d][0] / done[d - 1][0]:.2f}"
                              for d in range(deepest - ITERATIONS + 1, deepest + 1)
                              if d in done and d - 1 in done and done[d - 1][0])
            print(f"  {label:14} depth {deepest:3} (at {done[deepest][1] if done else 0} ms), {nodes} nodes,"
                  f" {nps} nps, " + (f"EBF {factor:.2f} (last growths {growth})" if factor else
                                    f"EBF not measured: fewer than {ITERATIONS + 1} iterations in a row"))
            if factor:
                factors.append(factor)
        if len(factors) > 1:
            print(f"  {name:14} EBF {geometric_mean(factors):.2f} over {len(factors)} runs")
        if factors:
            means.append(geometric_mean(factors))
    if means:
        print(f"overall EBF {geometric_mean(means):.2f} (geometric mean of {len(means)} position(s))")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
