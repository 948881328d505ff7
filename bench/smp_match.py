#!/usr/bin/env python3
"""A match of Tarvold on several threads against Tarvold on one, under xboard
(headless, under Xvfb): prints every game, the score and the Elo difference
with its 95% error margin. Not part of the test run.

  bench/smp_match.py build/tarvold               40 games at 10 s + 0.1 s, 4 threads against 1
  bench/smp_match.py build/tarvold --threads 8 --games 80 --jobs 1

Each pair of games starts from one of the openings in bench/openings.fen,
once with each side White, so that the two programs meet the same
positions. The games are split into --jobs matches of their own (each with
its own xboard and display), run side by side; a match keeps threads + 1
processors busy, so on a shared machine keep jobs * (threads + 1) well below
the processors it has. Needs xboard and xvfb (scripts/setup_tests.sh
installs them).
"""
import argparse
import math
import os
import shutil
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import xboard_match  # noqa: E402

OPENINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "openings.fen")
Z_95 = 1.959964


def elo(score):
    return -400 * math.log10(1 / score - 1)


def elo_with_margin(wins, losses, draws):
    """The Elo difference of the score and the half-width of its 95% interval,
    from the spread of the games' results; None where the score is 0 or 1."""
    games = wins + losses + draws
    if games == 0:
        return None, None
    score = (wins + draws / 2) / games
    if score <= 0 or score >= 1:
        return None, None
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / games
    spread = Z_95 * math.sqrt(variance / games)
    low, high = max(score - spread, 1e-6), min(score + spread, 1 - 1e-6)
    return elo(score), (elo(high) - elo(low)) / 2


def judge(game):
    """(regular, description): the game ended by the rules or a resignation,
    not by a false claim, an illegal move, a lost flag or a crash."""
    result, why = game["result"], game["termination"]
    if result == "*":
        return False, f"unfinished ({why})"
    if xboard_match.IRREGULAR.search(why):
        return False, why
    if any(pattern.search(why) for _, pattern in xboard_match.REGULAR) or "resign" in why.lower():
        return True, why
    if why == "Draw" and result == "1/2-1/2":
        return True, "draw claimed"
    return False, why or "no termination given"


def one_match(args, programs, names, openings, first_opening, games):
    """A match of games games from the openings that follow first_opening;
    returns the games and the folder of xboard's files."""
    workdir = tempfile.mkdtemp(prefix="tarvold-smp-")
    pgn = os.path.join(workdir, "games.pgn")
    positions = os.path.join(workdir, "openings.fen")
    with open(positions, "w") as f:
        for i in range(games // 2):
            f.write(openings[(first_opening + i) % len(openings)] + "\n")
    engine = xboard_match.engine_command(args.engine)
    command = [
        programs["xboard"], "-noGUI", "-xexit", "-mg", str(games), "-xponder", "-soundProgram", "",
        "-settingsFile", os.path.join(workdir, "xboardrc"), "-saveSettingsOnExit", "false",
        # xboard sends both engines the same "cores" before each game, ahead
        # of their init strings, whose thread counts therefore hold.
        "-fcp", engine, "-fd", workdir, "-fn", names[0], "-firstInitString", f"new\nthreads {args.threads}\n",
        "-scp", engine, "-sd", workdir, "-sn", names[1], "-secondInitString", "new\nthreads 1\n",
        "-lpf", positions, "-lpi", "-2",
        "-tc", args.tc, "-inc", str(args.inc),
        "-testClaims", "true", "-checkMates", "false",
        "-sgf", pgn, "-debug", "-nameOfDebugFile", os.path.join(workdir, "xboard.debug"),
    ]
    xboard_match.run_xboard(programs, command, workdir, args.timeout)
    text = open(pgn, encoding="utf-8", errors="replace").read() if os.path.exists(pgn) else ""
    return xboard_match.read_games(text), workdir


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("--threads", type=int, default=4, help="threads of the first program (default 4)")
    p.add_argument("--games", type=int, default=40)
    p.add_argument("--jobs", type=int, default=2, help="matches played side by side (default 2)")
    p.add_argument("--tc", default="0:10", help="minutes[:seconds] for the game (default 0:10)")
    p.add_argument("--inc", default="0.1", help="increment in seconds (default 0.1)")
    p.add_argument("--pgn", help="save all games to this file")
    p.add_argument("--keep", action="store_true", help="keep xboard's logs and PGN files")
    p.add_argument("--timeout", type=int, default=86400, help="seconds before a match is abandoned")
    args = p.parse_args()

    programs, missing = xboard_match.find_peers(("xboard", "Xvfb"))
    if missing:
        sys.exit(f"{', '.join(missing)} not installed (run scripts/setup_tests.sh)")
    openings = [line.strip() for line in open(OPENINGS) if line.strip() and not line.startswith("#")]
    names = (f"Tarvold-{args.threads}T", "Tarvold-1T")
    pairs = args.games // 2
    jobs = max(1, min(args.jobs, pairs))
    shares = [pairs // jobs + (1 if i < pairs % jobs else 0) for i in range(jobs)]
    starts = [sum(shares[:i]) for i in range(jobs)]

    started = time.monotonic()
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda job: one_match(args, programs, names, openings, starts[job], 2 * shares[job]),
                                range(jobs)))
    elapsed = time.monotonic() - started

    games, irregular = [], []
    for match_games, _ in results:
        games += match_games
    wins = losses = draws = 0
    for number, game in enumerate(games, 1):
        tags = game["tags"]
        regular, how = judge(game)
        print(f"{number:3}. {tags.get('White', '?'):11} - {tags.get('Black', '?'):11} {game['result']:7}"
              f" {game['plies']:4} plies  {game['termination']}")
        if not regular:
            irregular.append(f"game {number}: {how}")
        first_white = tags.get("White") == names[0]
        if game["result"] == "1/2-1/2":
            draws += 1
        elif game["result"] in ("1-0", "0-1"):
            if (game["result"] == "1-0") == first_white:
                wins += 1
            else:
                losses += 1
    if args.pgn:
        with open(args.pgn, "w", encoding="utf-8") as f:
            for _, workdir in results:
                path = os.path.join(workdir, "games.pgn")
                if os.path.exists(path):
                    f.write(open(path, encoding="utf-8", errors="replace").read())
    points = wins + draws / 2
    difference, margin = elo_with_margin(wins, losses, draws)
    print(f"{names[0]} vs {names[1]} at {args.tc} + {args.inc} s: +{wins} -{losses} ={draws},"
          f" {points:g}/{len(games)} in {elapsed:.0f} s"
          + (f", Elo difference {difference:+.0f} +/- {margin:.0f} (95%)" if difference is not None else ""))
    if irregular:
        print("irregular endings:\n  " + "\n  ".join(irregular))
    if irregular or args.keep:
        print("xboard's logs and PGN files are kept in " + " ".join(w for _, w in results))
    else:
        for _, workdir in results:
            shutil.rmtree(workdir, ignore_errors=True)
    return 1 if irregular or len(games) != 2 * pairs else 0


if __name__ == "__main__":
    sys.exit(main())
