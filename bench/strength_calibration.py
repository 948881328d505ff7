#!/usr/bin/env python3
"""Calibrates Tarvold's strength limit on Stockfish's own Elo scale: at each
Elo E, Tarvold with UCI_LimitStrength and UCI_Elo E plays Debian's Stockfish
with UCI_LimitStrength and UCI_Elo E, over UCI with the clocks kept to the
millisecond (bench/uci_clock_match.py plays the games), the openings of
bench/openings.fen alternated, once with each engine White. A limit that is
calibrated scores near 50% at every Elo. Not part of the test run.

  bench/strength_calibration.py build/tarvold                 100 games at 1500 and at 2000, 10 s + 0.1 s
  bench/strength_calibration.py build/tarvold --elo 1700 --games 40
  bench/strength_calibration.py build/tarvold --skill 10       Skill Level 10 against its Elo

For each Elo it prints every game, then Tarvold's wins, losses and draws,
its score and the Elo difference with its 95% margin. Stockfish's scale
starts at 1350; --seed gives Tarvold a Random Seed, so that a match can be
played again.
"""
import argparse
import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import smp_match  # noqa: E402
import uci_clock_match  # noqa: E402

# Skill Level s below 20 plays at this Elo: the engine's own linear rule.
ELO_MIN, ELO_MAX, SKILL_MAX = 1350, 2000, 20


def skill_elo(skill):
    return ELO_MIN + skill * (ELO_MAX - ELO_MIN) // SKILL_MAX


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("--elo", type=int, action="append", help="an Elo to play at; may repeat (default 1500 and 2000)")
    p.add_argument("--skill", type=int, action="append", default=[],
                   help="a Skill Level below 20 to play at instead, against Stockfish at its Elo; may repeat")
    p.add_argument("--games", type=int, default=100, help="games at each Elo (default 100)")
    p.add_argument("--jobs", type=int, default=3, help="games played side by side (default 3)")
    p.add_argument("--tc", type=uci_clock_match.TimeControl, default=uci_clock_match.TimeControl("10+0.1"),
                   help="the time control, BASE+INC or MOVES/BASE[+INC] in seconds (default 10+0.1)")
    p.add_argument("--seed", type=int, default=0, help="Tarvold's Random Seed (default 0, from the clock)")
    p.add_argument("--stockfish", default="/usr/games/stockfish", help="the opponent and referee")
    p.add_argument("--max-plies", type=int, default=600, help="a game this long is a draw (default 600)")
    args = p.parse_args()
    levels = [("UCI_Elo", elo, elo) for elo in (args.elo or ([] if args.skill else [1500, 2000]))]
    levels += [("Skill Level", skill, skill_elo(skill)) for skill in args.skill]
    for program in (args.engine, args.stockfish):
        if not os.path.exists(program):
            sys.exit(f"{program}: no such program (Debian's stockfish package has /usr/games/stockfish)")
    openings = [line.strip() for line in open(smp_match.OPENINGS) if line.strip() and not line.startswith("#")]

    summary = []
    for name, value, elo in levels:
        match = argparse.Namespace(engine=args.engine, peer=args.stockfish, referee=args.stockfish, reference=False,
                                   max_plies=args.max_plies, peer_name="Stockfish")
        match.options = [("Random Seed", str(args.seed))]
        match.options += ([("UCI_LimitStrength", "true"), ("UCI_Elo", str(value))] if name == "UCI_Elo"
                          else [("Skill Level", str(value))])
        match.peer_options = [("UCI_LimitStrength", "true"), ("UCI_Elo", str(max(elo, ELO_MIN)))]
        match.peer_label = f"Stockfish UCI_Elo={max(elo, ELO_MIN)}"
        pairs = [(openings[i % len(openings)], white) for i in range(args.games // 2) for white in (True, False)]
        started = time.monotonic()
        with ThreadPoolExecutor(max(1, args.jobs)) as pool:
            records = list(pool.map(lambda game: uci_clock_match.play_game(match, args.tc, *game), pairs))
        print(f"Tarvold at {name} {value}:")
        uci_clock_match.report(match, args.tc, records, time.monotonic() - started)
        wins, losses, draws = uci_clock_match.score(records)
        difference, margin = smp_match.elo_with_margin(wins, losses, draws)
        summary.append((name, value, elo, wins, losses, draws, difference, margin))
        sys.stdout.flush()

    print("Summary:")
    for name, value, elo, wins, losses, draws, difference, margin in summary:
        games = wins + losses + draws
        line = (f"  {name} {value} vs Stockfish UCI_Elo {max(elo, ELO_MIN)}: +{wins} -{losses} ={draws},"
                f" {100 * (wins + draws / 2) / games:.1f}%")
        if difference is not None:
            line += f", Elo difference {difference:+.0f} +/- {margin:.0f} (95%)"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
