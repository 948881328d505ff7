#!/usr/bin/env python3
"""A match of Tarvold in UCI mode against Stockfish at a reduced skill level,
both through polyglot under a headless xboard: prints every game, the score
and its Elo estimate, and flags any game that did not end regularly (an
illegal move, a lost flag, a false claim). Not part of the test run.

  bench/stockfish_match.py build/tarvold                 20 games, 40 moves in 20 s, skill 3
  bench/stockfish_match.py build/tarvold --skill 6 --tc 1 --inc 1 --jobs 4

Other arguments are those of bench/fairymax_match.py. Needs xboard, xvfb,
polyglot and stockfish (scripts/setup_tests.sh installs them).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fairymax_match  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--skill", type=int, default=3, help="Stockfish's Skill Level, 0 to 20 (default 3)")
    args, rest = p.parse_known_args()
    return fairymax_match.main(rest + ["--uci", "--peer", "stockfish", "--peer-options", f"Skill Level={args.skill}"])


if __name__ == "__main__":
    sys.exit(main())
