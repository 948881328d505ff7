#!/usr/bin/env python3
"""A match of Tarvold in UCI mode against another UCI engine (Debian's
Stockfish at a reduced skill level unless told otherwise), played by this
script as a UCI interface plays it: it keeps both clocks to the millisecond,
sends every move as "position ... moves ..." and "go wtime ... btime ...
winc ... binc ...", and counts the time between "go" and "bestmove" against
the side to move. A move that takes more than its clock holds loses on time.
Stockfish, in a process of its own, referees: it lists the legal moves and
tells check, so that the script ends the games by mate, stalemate,
repetition, the fifty-move rule and bare kings. Not part of the test run.

  bench/uci_clock_match.py build/tarvold                 40 games at 1 s + 0.01 s, 40 at 10 s + 0.1 s
  bench/uci_clock_match.py build/tarvold --tc 10+0.1 --games 80 --skill 8
  bench/uci_clock_match.py build/tarvold --tc 40/10      40 moves in 10 s, repeating (movestogo)

Each pair of games starts from one of the openings in bench/openings.fen,
once with each engine White. For every time control it prints each game,
the time losses of each engine, Tarvold's score with the Elo difference and
its 95% margin, the lowest clock Tarvold was left with, and the average time
the first moves of each side took. With --reference (the default), the go
commands of Tarvold's first moves are sent again, in the same order, to
Stockfish at full strength, and its average time on them is printed beside
Tarvold's. A job is one game at a time, and one engine thinks at a time in a
game, so a match keeps --jobs processors busy.
"""
import argparse
import os
import re
import shutil
import sys
import time
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
import smp_match  # noqa: E402
from uci_conformance import Engine, Failure  # noqa: E402

FIRST_MOVES = 10  # the moves of each side whose times are averaged
GRACE = 5.0       # seconds past an empty clock before a silent engine is given up
MOVE = re.compile(r"[a-h][1-8][a-h][1-8][qrbn]?")


class TimeControl:
    """BASE+INC in seconds (sudden death), or MOVES/BASE[+INC]: MOVES moves in
    BASE seconds, the period repeating, with movestogo sent."""

    def __init__(self, text):
        match = re.fullmatch(r"(?:(\d+)/)?(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?", text)
        if not match:
            raise argparse.ArgumentTypeError(f"{text!r}: BASE+INC or MOVES/BASE[+INC] in seconds expected")
        self.text = text
        self.moves = int(match.group(1) or 0)
        self.base = float(match.group(2)) * 1000
        self.increment = round(float(match.group(3) or 0) * 1000)

    def go(self, clocks, moves_made):
        words = f"go wtime {max(0, round(clocks[0]))} btime {max(0, round(clocks[1]))}"
        if self.increment:
            words += f" winc {self.increment} binc {self.increment}"
        if self.moves:
            words += f" movestogo {self.moves - moves_made % self.moves}"
        return words


class Referee:
    """Stockfish as the rules: the position's FEN, whether the side to move is
    in check, and its legal moves."""

    def __init__(self, program):
        self.engine = Engine(program)
        self.engine.handshake()

    def state(self, position):
        self.engine.send(position)
        self.engine.send("d")
        checkers, board = self.engine.expect(r"Checkers:.*", 10, "the referee's board")
        fen = next(line[5:] for line in board if line.startswith("Fen: "))
        in_check = bool(checkers[len("Checkers:"):].strip())
        self.engine.send("go perft 1")
        _, listed = self.engine.expect(r"Nodes searched: \d+", 10, "the referee's move list")
        legal = {line.split(":")[0] for line in listed if re.fullmatch(MOVE.pattern + r": 1", line)}
        return fen, in_check, legal

    def close(self):
        self.engine.close()


def bare_kings(fen):
    """Neither side can mate: kings alone, or with one knight or bishop."""
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    return not pieces or (len(pieces) == 1 and pieces[0] in "nNbB")


def game_over(fen, in_check, legal, seen):
    """(result, why) for White's point of view, or None while the game goes on."""
    if not legal:
        if in_check:
            return ("0-1" if fen.split()[1] == "w" else "1-0"), "checkmate"
        return "1/2-1/2", "stalemate"
    if seen[" ".join(fen.split()[:4])] >= 3:
        return "1/2-1/2", "threefold repetition"
    if int(fen.split()[4]) >= 100:
        return "1/2-1/2", "fifty-move rule"
    if bare_kings(fen):
        return "1/2-1/2", "insufficient material"
    return None


def start_engine(program, options):
    engine = Engine(program)
    engine.handshake()
    for name, value in options:
        engine.send(f"setoption name {name} value {value}")
    engine.send("ucinewgame")
    engine.synchronise()
    return engine


def think(engine, position, go, clock_ms):
    """Sends the position and the go; the move and the milliseconds to it, or
    None for the move when none came while the clock (and a grace) lasted."""
    engine.send(position)
    started = time.monotonic()
    engine.send(go)
    try:
        line, _ = engine.expect(r"bestmove .*", clock_ms / 1000 + GRACE, "bestmove")
    except Failure:
        return None, (time.monotonic() - started) * 1000
    elapsed = (time.monotonic() - started) * 1000
    words = line.split()
    return (words[1] if len(words) > 1 else ""), elapsed


def play_game(args, tc, opening, tarvold_white):
    """One game; returns its record: result, why, who lost on time, the first
    moves' times and the go commands of Tarvold's first moves."""
    names = ("Tarvold", args.peer_name) if tarvold_white else (args.peer_name, "Tarvold")
    engines = [start_engine(args.engine, args.options), start_engine(args.peer, args.peer_options)]
    if not tarvold_white:
        engines.reverse()
    referee = Referee(args.referee)
    clocks, made = [tc.base, tc.base], [0, 0]
    moves, seen = [], Counter()
    first_times = {name: [] for name in names}
    tarvold_first_gos, lowest = [], tc.base
    record = {"names": names, "flag": None}
    try:
        fen, in_check, legal = referee.state(f"position fen {opening}")
        seen[" ".join(fen.split()[:4])] += 1
        while True:
            over = game_over(fen, in_check, legal, seen)
            if over:
                record["result"], record["why"] = over
                break
            if len(moves) >= args.max_plies:
                record["result"], record["why"] = "1/2-1/2", f"adjudicated after {args.max_plies} plies"
                break
            side = 0 if fen.split()[1] == "w" else 1
            position = f"position fen {opening}" + (" moves " + " ".join(moves) if moves else "")
            go = tc.go(clocks, made[side])
            move, elapsed = think(engines[side], position, go, clocks[side])
            if len(first_times[names[side]]) < FIRST_MOVES:
                first_times[names[side]].append(elapsed)
                if names[side] == "Tarvold":
                    tarvold_first_gos.append((position, go))
            clocks[side] -= elapsed
            if move is None and engines[side].proc.poll() is not None:
                record["result"] = "0-1" if side == 0 else "1-0"
                record["why"] = f"{names[side]} ended (status {engines[side].proc.returncode}) at ply {len(moves) + 1}"
                break
            if move is None or clocks[side] < 0:
                record["result"] = "0-1" if side == 0 else "1-0"
                record["why"] = (f"{names[side]} loses on time at ply {len(moves) + 1}"
                                 f" ({clocks[side]:.0f} ms after {elapsed:.0f} ms on {go})")
                record["flag"] = names[side]
                break
            if move not in legal:
                record["result"] = "0-1" if side == 0 else "1-0"
                record["why"] = f"{names[side]} plays the illegal move {move!r} at ply {len(moves) + 1}"
                break
            if names[side] == "Tarvold":
                lowest = min(lowest, clocks[side])
            clocks[side] += tc.increment
            made[side] += 1
            if tc.moves and made[side] % tc.moves == 0:
                clocks[side] += tc.base
            moves.append(move)
            fen, in_check, legal = referee.state(position + (" " if len(moves) > 1 else " moves ") + move)
            seen[" ".join(fen.split()[:4])] += 1
    finally:
        for engine in engines:
            try:
                engine.close()
            except Failure:
                engine.proc.kill()
        referee.close()
    record.update(plies=len(moves), first_times=first_times, lowest=lowest, clocks=clocks)
    if args.reference:
        record["reference_times"] = replay(args, tarvold_first_gos)
    return record


def replay(args, commands):
    """The milliseconds full-strength Stockfish takes on each of the go
    commands, sent in the game's order to one fresh process."""
    engine = start_engine(args.referee, [])
    times = []
    try:
        for position, go in commands:
            _, elapsed = think(engine, position, go, max(int(n) for n in re.findall(r"time (\d+)", go)))
            times.append(elapsed)
    finally:
        engine.close()
    return times


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def score(records):
    """Tarvold's wins, losses and draws."""
    wins = losses = draws = 0
    for r in records:
        if r["result"] == "1/2-1/2":
            draws += 1
        elif (r["result"] == "1-0") == (r["names"][0] == "Tarvold"):
            wins += 1
        else:
            losses += 1
    return wins, losses, draws


def report(args, tc, records, elapsed):
    flags = Counter()
    print(f"{tc.text}:")
    for number, r in enumerate(records, 1):
        print(f"{number:4}. {r['names'][0]:9} - {r['names'][1]:9} {r['result']:7} {r['plies']:4} plies  {r['why']}")
        if r["flag"]:
            flags[r["flag"]] += 1
    wins, losses, draws = score(records)
    difference, margin = smp_match.elo_with_margin(wins, losses, draws)
    print(f"Tarvold vs {args.peer_label} at {tc.text}: +{wins} -{losses} ={draws}, {wins + draws / 2:g}/{wins + losses + draws}"
          f" in {elapsed:.0f} s" + (f", Elo difference {difference:+.0f} +/- {margin:.0f} (95%)"
                                    if difference is not None else ""))
    print(f"  time losses: Tarvold {flags['Tarvold']}, {args.peer_name} {flags[args.peer_name]};"
          f" lowest clock Tarvold had after a move: {min(r['lowest'] for r in records):.0f} ms")
    if flags[args.peer_name]:
        wins, losses, draws = score([r for r in records if r["flag"] != args.peer_name])
        difference, margin = smp_match.elo_with_margin(wins, losses, draws)
        print(f"  without the games {args.peer_name} lost on time: +{wins} -{losses} ={draws}"
              + (f", Elo difference {difference:+.0f} +/- {margin:.0f} (95%)" if difference is not None else ""))
    tarvold = [t for r in records for t in r["first_times"]["Tarvold"]]
    peer = [t for r in records for t in r["first_times"][args.peer_name]]
    line = (f"  first {FIRST_MOVES} moves, average time a move: Tarvold {mean(tarvold):.0f} ms,"
            f" {args.peer_label} {mean(peer):.0f} ms")
    if args.reference:
        reference = [t for r in records for t in r["reference_times"]]
        line += f"; Stockfish at full strength on Tarvold's go commands {mean(reference):.0f} ms"
    print(line)
    return flags["Tarvold"]


def option(text):
    if "=" not in text:
        raise argparse.ArgumentTypeError(f"{text!r}: NAME=VALUE expected")
    return tuple(text.split("=", 1))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("--tc", type=TimeControl, action="append",
                   help="a time control, BASE+INC or MOVES/BASE[+INC] in seconds; may repeat"
                        " (default 1+0.01 and 10+0.1)")
    p.add_argument("--games", type=int, default=40, help="games at each time control (default 40)")
    p.add_argument("--jobs", type=int, default=4, help="games played side by side (default 4)")
    p.add_argument("--peer", default="/usr/games/stockfish", help="the opponent, a UCI engine (default Stockfish)")
    p.add_argument("--skill", type=int, default=6, help="Stockfish's Skill Level when it is the peer (default 6)")
    p.add_argument("--option", type=option, action="append", default=[], dest="options",
                   help="a UCI option for Tarvold, NAME=VALUE; may repeat")
    p.add_argument("--peer-option", type=option, action="append", default=[], dest="peer_options",
                   help="a UCI option for the peer, NAME=VALUE; may repeat")
    p.add_argument("--referee", default="/usr/games/stockfish", help="Stockfish, for the rules and the reference")
    p.add_argument("--no-reference", dest="reference", action="store_false",
                   help="leave out the reference times of full-strength Stockfish")
    p.add_argument("--max-plies", type=int, default=600, help="a game this long is a draw (default 600)")
    args = p.parse_args()
    tcs = args.tc or [TimeControl("1+0.01"), TimeControl("10+0.1")]

    for program in (args.engine, args.peer, args.referee):
        if not shutil.which(program):
            sys.exit(f"{program}: no such program (Debian's stockfish package has /usr/games/stockfish)")
    stockfish_peer = os.path.basename(args.peer).startswith("stockfish")
    if stockfish_peer and not any(name == "Skill Level" for name, _ in args.peer_options):
        args.peer_options.append(("Skill Level", str(args.skill)))
    args.peer_name = "Stockfish" if stockfish_peer else os.path.basename(args.peer)
    args.peer_label = args.peer_name + "".join(f" {n}={v}" for n, v in args.peer_options)
    openings = [line.strip() for line in open(smp_match.OPENINGS) if line.strip() and not line.startswith("#")]

    tarvold_flags = 0
    for tc in tcs:
        pairs = [(openings[i % len(openings)], white) for i in range(args.games // 2) for white in (True, False)]
        started = time.monotonic()
        with ThreadPoolExecutor(max(1, args.jobs)) as pool:
            records = list(pool.map(lambda game: play_game(args, tc, *game), pairs))
        tarvold_flags += report(args, tc, records, time.monotonic() - started)
    return 1 if tarvold_flags else 0


if __name__ == "__main__":
    sys.exit(main())
