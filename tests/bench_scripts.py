#!/usr/bin/env python3
"""Checks of the helpers behind bench/gauntlet.py, bench/wac.py and
bench/ebf.py, and a short run of the last two against the engine: the SAN
the gauntlet writes to its PGN and reads from Phalanx, the material it
judges dead, the iterations ebf.py reads from info lines, and wac.py's
baseline comparison and its refusal of a suite it cannot read. Stockfish
lists the legal moves. Exit status 0 when all pass, 1 otherwise, 77 when
Stockfish is missing (1 when the run must cover everything: CI=true or
TARVOLD_REQUIRE_ALL=1).

  bench_scripts.py ENGINE
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.join(HERE, "..", "bench")
sys.path.insert(0, BENCH)
sys.path.insert(0, os.path.join(HERE, "e2e"))
import ebf  # noqa: E402
import gauntlet  # noqa: E402
from xboard_gui import find_peers, missing_programs_status  # noqa: E402

# FEN, move, its SAN (the suffix from the position after it)
SAN_CASES = [
    ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"),
    ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"),
    ("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"),
    ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6"),
    ("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"),
    ("8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"),
    ("4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"),
    ("4k3/8/8/R7/8/8/4K3/R7 w - - 0 1", "a1a3", "R1a3"),
    ("4k3/8/8/8/8/Q7/4K3/Q1Q5 w - - 0 1", "a1b2", "Qa1b2"),
    ("4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "h1h8", "Rh8+"),
    ("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"),
]

# FEN, whether neither side can mate
MATERIAL_CASES = [
    ("8/8/8/4k3/8/8/8/4K3 w - - 0 1", True),
    ("8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", True),
    ("8/8/8/4k3/8/8/8/4KN2 b - - 0 1", True),
    ("8/8/5b2/4k3/8/8/8/2B1K3 w - - 0 1", True),   # bishops on dark squares only
    ("8/8/4b3/4k3/8/8/8/2B1K3 w - - 0 1", False),  # one on each colour: a mate exists
    ("8/8/8/4k3/8/8/8/2B1KB2 w - - 0 1", False),
    ("8/8/8/4k3/8/8/8/1NN1K3 w - - 0 1", False),
    ("8/8/8/4k3/8/8/P7/4K3 w - - 0 1", False),
]


def info(depth, nodes, ms, bound=""):
    return f"info depth {depth} seldepth {depth} score cp 20{bound} nodes {nodes} time {ms} pv e2e4"


# info lines, the completed iterations' nodes by depth, the factor
EBF_CASES = [
    ("a search stopped by time: the stop's line repeats depth 6",
     [info(d, 10 * 3 ** d, d) for d in range(1, 7)] + [info(6, 10 * 3 ** 7, 9)],
     {d: 10 * 3 ** d for d in range(1, 7)}, 3.0),
    ("bounds of a failed aspiration window left out",
     [info(d, 2 ** (2 * d), d) for d in range(1, 6)] + [info(6, 999999, 7, " lowerbound"), info(6, 4 ** 6, 8),
                                                         "info depth 7 currmove e2e4 currmovenumber 1"],
     {d: 4 ** d for d in range(1, 7)}, 4.0),
    ("four iterations are too few", [info(d, 5 ** d, d) for d in range(1, 5)], {d: 5 ** d for d in range(1, 5)}, None),
    ("a depth missing in the last five", [info(d, 5 ** d, d) for d in (1, 2, 3, 5, 6, 7)],
     {d: 5 ** d for d in (1, 2, 3, 5, 6, 7)}, None),
]


def check_helpers(referee, problems):
    for fen, move, expected in SAN_CASES:
        board, _, legal = referee.state(f"position fen {fen}")
        _, check, after = referee.state(f"position fen {fen} moves {move}")
        written = gauntlet.san(board, move, legal, check, check and not after)
        if written != expected:
            problems.append(f"SAN of {move} in {fen}: {written}, not {expected}")
        if gauntlet.from_san(board, expected, legal) != move:
            problems.append(f"{expected} in {fen} read as {gauntlet.from_san(board, expected, legal)}, not {move}")
    board, _, legal = referee.state("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1")
    if gauntlet.from_san(board, "0-0-0", legal) != "e1c1" or gauntlet.from_san(board, "Nf3", legal) is not None:
        problems.append("0-0-0 not read as e1c1, or a move of a knight that is not there read")
    for fen, dead in MATERIAL_CASES:
        if gauntlet.dead_material(fen) != dead:
            problems.append(f"{fen}: judged {'dead' if not dead else 'alive'}")
    for what, lines, nodes, factor in EBF_CASES:
        done = ebf.iterations(lines)
        got = ebf.branching_factor(done)
        if {d: n for d, (n, _) in done.items()} != nodes or (got is None) != (factor is None) or (
                factor is not None and abs(got - factor) > 1e-9):
            problems.append(f"EBF, {what}: iterations {done}, factor {got}, expected {nodes}, {factor}")


def check_wac(engine, stockfish, workdir, problems):
    base = os.path.join(workdir, "base.txt")
    with open(base, "w") as f:
        f.write("# every one of the first four\nWAC.001\nWAC.002\nWAC.003\nWAC.004\n")
    command = [sys.executable, os.path.join(BENCH, "wac.py"), engine, "--first", "4", "--time", "0.2",
               "--referee", stockfish]
    run = subprocess.run(command + ["--baseline", base, "--save", os.path.join(workdir, "now.txt")],
                         capture_output=True, text=True, timeout=120)
    lines = dict(re.findall(r"^(WAC\.\d+) +(solved|not solved) ", run.stdout, re.M))
    unsolved = [i for i, state in lines.items() if state == "not solved"]
    lost = re.search(r"^solved in \S+ and not now \(\d+\): (.*)$", run.stdout, re.M)
    total = re.search(r"solved (\d+)/4 ", run.stdout)
    saved = open(os.path.join(workdir, "now.txt")).read().split("\n")[1:] if run.returncode == 0 else []
    if run.returncode or len(lines) != 4 or not lost or not total:
        problems.append(f"wac.py: status {run.returncode}, output {run.stdout[-400:]!r} {run.stderr[-400:]!r}")
        return
    if (lost[1].split() if lost[1] != "none" else []) != sorted(unsolved) or int(total[1]) != 4 - len(unsolved):
        problems.append(f"wac.py: lost {lost[1]!r}, total {total[1]}, unsolved {unsolved}")
    if sorted(s for s in saved if s) != sorted(i for i in lines if i not in unsolved):
        problems.append(f"wac.py saved {saved}")
    suite = os.path.join(workdir, "bad.epd")
    with open(suite, "w") as f:
        f.write('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id "good";\n'
                'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Qh5; id "bad";\n')
    run = subprocess.run([sys.executable, os.path.join(BENCH, "wac.py"), engine, "--suite", suite,
                          "--referee", stockfish], capture_output=True, text=True, timeout=60)
    if run.returncode == 0 or run.stderr.strip() != f"{suite}:2: bad: Qh5 is no legal move" or run.stdout:
        problems.append(f"wac.py on a bad suite: status {run.returncode}, {run.stdout!r} {run.stderr!r}")


def check_ebf(engine, problems):
    # The sanitizer builds search some ten times slower: their presets stretch
    # the time so that the search still reaches the five iterations it needs.
    seconds = 0.5 * max(1.0, float(os.environ.get("TARVOLD_TIME_SCALE", "1")))
    run = subprocess.run([sys.executable, os.path.join(BENCH, "ebf.py"), engine, "--time", str(seconds),
                          "--fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"],
                         capture_output=True, text=True, timeout=60)
    if run.returncode or not re.search(r"^  fen 1 +depth +\d+ \(at \d+ ms\), \d+ nodes, \d+ nps, EBF \d", run.stdout,
                                       re.M):
        problems.append(f"ebf.py: status {run.returncode}, {run.stdout!r} {run.stderr[-400:]!r}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    programs, missing = find_peers(("stockfish",))
    if missing:
        return missing_programs_status(missing)
    problems = []
    referee = gauntlet.Referee(programs["stockfish"])
    try:
        check_helpers(referee, problems)
    finally:
        referee.close()
    with tempfile.TemporaryDirectory() as workdir:
        check_wac(sys.argv[1], programs["stockfish"], workdir, problems)
    check_ebf(sys.argv[1], problems)
    for problem in problems:
        print("problem: " + problem)
    if not problems:
        print("all as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
