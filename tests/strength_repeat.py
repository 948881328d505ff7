#!/usr/bin/env python3
"""Checks that a Random Seed repeats the strength limit's choices from one
run of the program to the next, as a UCI interface asks for them: each run
is a new process, which at the lowest UCI_Elo chooses a move in each of a
few positions, every one after ucinewgame, and two runs under one seed must
choose the same moves, while some other seed chooses others.

  strength_repeat.py ENGINE

The program draws its position keys from the clock at start-up, and the
choice must not depend on them. (Where the keys make two positions meet in
one slot of the hash table depends on them too, and that can change a
search of thousands of nodes; the lowest level's search of a few hundred
from an empty table, in a table of 512 MB, all but never meets it.) Exit
status 0 when the seed repeats, 1 otherwise.
"""
import argparse
import sys

from uci_conformance import ANSWER, Engine, Failure

POSITIONS = [
    "startpos",
    "startpos moves e2e4 e7e5 g1f3",
    "startpos moves d2d4 d7d5 c2c4 e7e6 b1c3",
    "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
]
ELO = 1350


def choices(program, seed):
    """The move chosen in each position under the seed, in a new process."""
    engine = Engine(program)
    try:
        engine.handshake()
        for line in ("setoption name Hash value 512", "setoption name UCI_LimitStrength value true",
                     f"setoption name UCI_Elo value {ELO}", f"setoption name Random Seed value {seed}"):
            engine.send(line)
        moves = []
        for position in POSITIONS:
            engine.send("ucinewgame")
            engine.send(f"position {position}")
            engine.send("go wtime 60000 btime 60000")
            line, _ = engine.expect(r"bestmove .*", ANSWER, "bestmove")
            moves.append(line.split()[1])
        return moves
    finally:
        engine.close()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    args = p.parse_args()
    failures = []
    try:
        chosen = choices(args.engine, 5)
        again = choices(args.engine, 5)
        if again != chosen:
            failures.append(f"seed 5 chose {' '.join(chosen)}, then {' '.join(again)}")
        if all(choices(args.engine, seed) == chosen for seed in (6, 7, 8)):
            failures.append(f"seeds 5 to 8 all chose {' '.join(chosen)}")
    except Failure as failure:
        failures.append(str(failure))
    for failure in failures:
        print(failure)
    print("the seed repeats the choices" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
