#!/usr/bin/env python3
"""A test suite in EPD (bench/wac.epd, the 300 "Win at Chess" positions,
unless told otherwise) at a fixed time a position, Tarvold in UCI mode. Not
part of the test run.

  bench/wac.py build/tarvold                          1 s a position, 2 side by side
  bench/wac.py build/tarvold --time 5 --jobs 2 --option "Selective Search=true"
  bench/wac.py build/tarvold --save base.txt          the solved ids into base.txt
  bench/wac.py build/tarvold --baseline base.txt      and which of them are lost now

Each position gets an engine process of its own (so that no table carries
over and the result does not hang on the order), the position and "go
movetime"; it is solved when the move the engine plays is one of the bm
moves (and none of the am moves). The EPD's moves are in algebraic notation
and are read with Stockfish's move list (Debian's stockfish package). It
prints each position with the move played and, for a solved one, the time
from which the engine's main line began with a right move and kept it; then
solved/total and the ids not solved. With --baseline FILE (a list of ids, as
--save writes them) it also prints the ids solved in the baseline and not
now, and those solved now and not there. --jobs positions run side by side,
one engine process each. Exit status 0, or 1 on a bad input or an engine
that fails.
"""
import argparse
import os
import re
import shutil
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from gauntlet import PeerError, Process, check_options, from_san, option  # noqa: E402
from uci_clock_match import Referee  # noqa: E402

START = 10.0  # seconds for the engine to start and answer


def read_suite(path, referee):
    """The positions: (id, FEN, right moves, wrong moves) with the moves in
    coordinate notation."""
    positions = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        if len(fields) < 5:
            raise ValueError(f"{path}:{number}: four FEN fields and operations expected")
        fen = " ".join(fields[:4])
        operations = {}
        for operation in re.findall(r'\s*(\w+)\s+((?:"[^"]*"|[^;])*);', " ".join(fields[4:])):
            operations[operation[0]] = operation[1].strip()
        ident = operations.get("id", f'"{number}"').strip('"')
        board, _, legal = referee.state(f"position fen {fen} 0 1")
        moves = {}
        for kind in ("bm", "am"):
            moves[kind] = set()
            for text in operations.get(kind, "").split():
                move = text if text in legal else from_san(board, text, legal)
                if not move:
                    raise ValueError(f"{path}:{number}: {ident}: {text} is no legal move")
                moves[kind].add(move)
        if not moves["bm"] and not moves["am"]:
            raise ValueError(f"{path}:{number}: {ident}: neither bm nor am")
        positions.append((ident, board, moves["bm"], moves["am"]))
    return positions


def solved_by(move, right, wrong):
    return (not right or move in right) and move not in wrong


def run_position(args, position):
    """(id, move, solved, the milliseconds from which the main line began with
    a right move, or None, the depth reached)."""
    ident, fen, right, wrong = position
    engine = Process(args.engine)
    try:
        engine.send("uci")
        engine.expect(r"uciok", START, "uciok")
        for name, value in args.options:
            engine.send(f"setoption name {name} value {value}")
        engine.send("isready")
        engine.expect(r"readyok", START, "readyok")
        engine.send(f"position fen {fen}")
        engine.send(f"go movetime {round(args.time * 1000)}")
        deadline = time.monotonic() + args.time + START
        found, depth = None, 0
        while True:
            line = engine.read(deadline - time.monotonic())
            if line is None:
                raise PeerError(f"no bestmove within {args.time + START:g} s")
            words = line.split()
            if words[:1] == ["info"] and "pv" in words:
                first = words[words.index("pv") + 1] if words.index("pv") + 1 < len(words) else ""
                when = int(words[words.index("time") + 1]) if "time" in words else 0
                if "depth" in words:
                    depth = max(depth, int(words[words.index("depth") + 1]))
                if not solved_by(first, right, wrong):
                    found = None
                elif found is None:
                    found = when
            elif words[:1] == ["bestmove"]:
                move = words[1] if len(words) > 1 else ""
                solved = solved_by(move, right, wrong)
                return ident, move, solved, found if solved else None, depth
    finally:
        engine.close()


def read_ids(path):
    return {line.strip() for line in open(path, encoding="utf-8") if line.strip() and not line.startswith("#")}


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", help="the tarvold program, or another UCI engine")
    p.add_argument("--suite", default=os.path.join(HERE, "wac.epd"), help="an EPD file (default bench/wac.epd)")
    p.add_argument("--time", type=float, default=1.0, help="seconds a position (default 1)")
    p.add_argument("--option", type=option, action="append", default=[], dest="options",
                   help="a UCI option, NAME=VALUE; may repeat")
    p.add_argument("--jobs", type=int, default=2, help="positions searched side by side (default 2)")
    p.add_argument("--baseline", help="a file of the ids solved before, to compare with")
    p.add_argument("--save", help="write the ids solved to this file")
    p.add_argument("--first", type=int, help="only the first N positions")
    p.add_argument("--referee", default="/usr/games/stockfish", help="Stockfish, to read the moves")
    args = p.parse_args(argv)
    if not args.time > 0:
        p.error("--time must be more than 0")
    for program in (args.engine, args.referee):
        if not shutil.which(program):
            sys.exit(f"{program}: no such program")
    check_options({"command": args.engine, "options": args.options, "name": os.path.basename(args.engine)})
    try:
        baseline = read_ids(args.baseline) if args.baseline else None
    except OSError as error:
        sys.exit(f"{args.baseline}: {error.strerror}")
    referee = Referee(args.referee)
    try:
        positions = read_suite(args.suite, referee)
    except OSError as error:
        sys.exit(f"{args.suite}: {error.strerror}")
    except ValueError as error:
        sys.exit(str(error))
    finally:
        referee.close()
    if args.first:
        positions = positions[:args.first]

    lock = threading.Lock()
    failures = []

    def one(position):
        try:
            result = run_position(args, position)
        except PeerError as error:
            with lock:
                failures.append(f"{position[0]}: {error}")
            return position[0], "", False, None, 0
        ident, move, solved, found, depth = result
        with lock:
            print(f"{ident:10} {'solved' if solved else 'not solved':10} {move:6} depth {depth:3}"
                  + (f"  found at {found} ms" if solved and found is not None else ""), flush=True)
        return result

    started = time.monotonic()
    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        results = list(pool.map(one, positions))
    elapsed = time.monotonic() - started
    solved = [r[0] for r in results if r[2]]
    unsolved = [r[0] for r in results if not r[2]]
    print(f"{os.path.basename(args.suite)} at {args.time:g} s a position"
          + "".join(f", {n}={v}" for n, v in args.options)
          + f": solved {len(solved)}/{len(results)} in {elapsed:.0f} s")
    print("not solved: " + (" ".join(unsolved) if unsolved else "none"))
    if baseline is not None:
        lost = [i for i in unsolved if i in baseline]
        gained = [i for i in solved if i not in baseline]
        print(f"solved in {args.baseline} and not now ({len(lost)}): " + (" ".join(lost) if lost else "none"))
        print(f"solved now and not in {args.baseline} ({len(gained)}): " + (" ".join(gained) if gained else "none"))
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            f.write(f"# solved by {os.path.basename(args.engine)} at {args.time:g} s a position"
                    + "".join(f", {n}={v}" for n, v in args.options) + "\n")
            f.write("".join(i + "\n" for i in solved))
    for failure in failures:
        print("engine failed: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
