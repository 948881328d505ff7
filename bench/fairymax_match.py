#!/usr/bin/env python3
"""A match of Tarvold against Fairy-Max under xboard (headless, under Xvfb),
for tuning: prints every game's result and the score with its Elo estimate.
Not part of the test run.

  bench/fairymax_match.py build/tarvold                  20 games, 40 moves in 20 s
  bench/fairymax_match.py build/tarvold --games 40 --tc 1 --inc 1 --jobs 4
  bench/fairymax_match.py build/tarvold --uci            Tarvold in UCI mode, through polyglot
  bench/fairymax_match.py build/tarvold --peer stockfish --peer-options "Skill Level=3"

The games are split into --jobs matches of their own (each with its own
xboard and display), run side by side; every match has an even number of
games, so each engine has White as often as Black. Needs xboard, xvfb and
fairymax (scripts/setup_tests.sh installs them).
"""
import argparse
import math
import os
import shutil
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import xboard_match  # noqa: E402


def elo(points, games):
    if games == 0 or points <= 0 or points >= games:
        return None
    return -400 * math.log10(games / points - 1)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("--games", type=int, default=20)
    p.add_argument("--jobs", type=int, default=2, help="matches played side by side")
    p.add_argument("--tc", default="0:20", help="minutes[:seconds] per period (default 0:20)")
    p.add_argument("--mps", type=int, default=40, help="moves per period (default 40)")
    p.add_argument("--inc", help="increment in seconds (replaces --mps)")
    p.add_argument("--st", help="fixed time per move, minutes[:seconds]")
    p.add_argument("--depth", type=int, default=0, help="Tarvold's fixed depth")
    p.add_argument("--peer-depth", type=int, default=0, help="Fairy-Max's fixed depth")
    p.add_argument("--pgn", help="save all games to this file")
    p.add_argument("--keep", action="store_true", help="keep xboard's logs and PGN files")
    p.add_argument("--peer", choices=sorted(xboard_match.PEER_NAMES), default="fairymax")
    p.add_argument("--peer-options", help="engine options for the peer, as xboard's -secondOptions takes them")
    p.add_argument("--uci", action="store_true", help="run Tarvold as a UCI engine through polyglot")
    args = p.parse_args(argv)
    peer_name = xboard_match.PEER_NAMES[args.peer]

    programs, missing = xboard_match.find_peers(xboard_match.needed_programs(args.peer, args.uci))
    if missing:
        sys.exit(f"{', '.join(missing)} not installed (run scripts/setup_tests.sh)")
    jobs = max(1, min(args.jobs, args.games // 2))
    pairs = args.games // 2
    shares = [2 * (pairs // jobs + (1 if i < pairs % jobs else 0)) for i in range(jobs)]

    def one_match(games):
        match_argv = [args.engine, "--games", str(games), "--mps", str(args.mps), "--tc", args.tc,
                "--depth", str(args.depth), "--peer-depth", str(args.peer_depth), "--timeout", "86400", "--peer-random"]
        if args.inc is not None:
            match_argv += ["--inc", args.inc]
        if args.st:
            match_argv += ["--st", args.st]
        match_argv += ["--peer", args.peer] + (["--peer-options", args.peer_options] if args.peer_options else [])
        match_argv += ["--uci"] if args.uci else []
        return xboard_match.play(xboard_match.parse_arguments(match_argv), programs)

    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(one_match, [n for n in shares if n]))

    games, irregular = [], []
    for match_games, _, _ in results:
        games += match_games
    for number, game in enumerate(games, 1):
        regular, how = xboard_match.judge(game, peer_name)
        tags = game["tags"]
        print(f"{number:3}. {tags.get('White', '?'):9} - {tags.get('Black', '?'):9} {game['result']:7}"
              f" {game['plies']:4} plies  {game['termination']}")
        if not regular:
            irregular.append(f"game {number}: {how}")
    if args.pgn:
        with open(args.pgn, "w", encoding="utf-8") as f:
            for _, workdir, _ in results:
                path = os.path.join(workdir, "games.pgn")
                if os.path.exists(path):
                    f.write(open(path, encoding="utf-8", errors="replace").read())
    wins, losses, draws = xboard_match.score(games)
    points = wins + draws / 2
    estimate = elo(points, len(games))
    print(f"Tarvold{' (UCI)' if args.uci else ''} vs {peer_name}{' (' + args.peer_options + ')' if args.peer_options else ''}: +{wins} -{losses} ={draws}, {points:g}/{len(games)}"
          + (f", Elo difference {estimate:+.0f}" if estimate is not None else ""))
    if irregular:
        print("irregular endings:\n  " + "\n  ".join(irregular))
    if irregular or args.keep:
        print("xboard's logs and PGN files are kept in " + " ".join(w for _, w, _ in results))
    else:
        for _, workdir, _ in results:
            shutil.rmtree(workdir, ignore_errors=True)
    return 1 if irregular or len(games) != args.games - args.games % 2 else 0


if __name__ == "__main__":
    sys.exit(main())
