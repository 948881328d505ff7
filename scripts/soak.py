#!/usr/bin/env python3
"""Soak test: long use of the engine through its console.

Plays self-play games (several engine processes side by side) and one long
game of over a thousand plies, and checks after every move that
  - the engine still answers (a PING gets its PONG within the time limit),
  - its hash key agrees with the key of the same position built from scratch
    (the board is set again from its own FEN and HASH asked once more),
  - its resident memory stays flat (the tables are allocated once).

Self-play: NEW, FORCE, SD <depth>, a few random opening moves, then GO for
each move, so that the engine plays both sides until the game ends or the
ply limit is reached. Setting the board from its FEN drops the castled
markers and the last move, which only the evaluation reads; the games stay
valid games.

The long game starts from a FEN with a high full-move number (kings, minor
pieces and locked pawns, so that random play cannot mate) and is played
by this script with MOVE in SAN: random piece moves, a pawn move often enough for
the fifty-move rule not to stop it, a capture only when nothing else is left,
so the repetition table keeps growing; the game result lines that MOVE
writes once the game is drawn do not stop it.

  scripts/soak.py [--engine build/tarvold] [--games 300] [--workers 8]
"""
import argparse
import queue
import random
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ANSWER_TIMEOUT = 60.0
LONG_GAME_FEN = "2b1k1n1/8/8/p1p1p1p1/P1P1P1P1/8/8/1N2K1B1 w - - 0 32400"


class EngineError(Exception):
    pass


class Engine:
    """One engine process; answers are read up to a PONG of our own."""

    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        self.errors = queue.Queue()
        self.pings = 0
        threading.Thread(target=self._read, args=(self.process.stdout, self.lines), daemon=True).start()
        threading.Thread(target=self._read, args=(self.process.stderr, self.errors), daemon=True).start()
        self.peak_rss = self.first_rss = 0
        self.ask(["sd 1"])

    @staticmethod
    def _read(stream, lines):
        for line in stream:
            line = line.rstrip("\n")
            while line.startswith("> "):
                line = line[2:]
            lines.put(line)
        lines.put(None)

    def _next_line(self, lines, what):
        try:
            line = lines.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            raise EngineError(f"no answer within {ANSWER_TIMEOUT:.0f} s waiting for {what}")
        if line is None:
            raise EngineError(f"engine ended (status {self.process.wait()}) waiting for {what}")
        return line

    def send(self, commands):
        self.process.stdin.write("".join(c + "\n" for c in commands))
        self.process.stdin.flush()

    def ask(self, commands):
        """Runs the commands; returns the standard-output lines of each."""
        tags = []
        for _ in commands:
            self.pings += 1
            tags.append(f"soak{self.pings}")
        self.send([part for c, t in zip(commands, tags) for part in (c, f"ping {t}")])
        answers = []
        for tag in tags:
            block = []
            while (line := self._next_line(self.lines, f"pong {tag}")) != f"pong {tag}":
                block.append(line)
            answers.append(block)
        return answers

    def wait_for_move(self):
        """The engine's move line, and any result line written with it."""
        while not (line := self._next_line(self.lines, "the engine's move")).startswith("move "):
            pass
        return line.split()[1]

    def error_lines(self):
        lines = []
        while not self.errors.empty():
            line = self.errors.get()
            if line is not None:
                lines.append(line)
        return lines

    def rss_kb(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
                    self.first_rss = self.first_rss or rss
                    self.peak_rss = max(self.peak_rss, rss)
                    return rss
        raise EngineError("no VmRSS")

    def legal_moves(self, first=()):
        """The legal moves in SAN, from MOVES, which marks the others
        " <illegal>". The commands first run before; their answers are
        returned too. (DIV would give coordinates, but a long command is
        stopped by the command that waits behind it.)"""
        answers = self.ask(list(first) + ["moves"])
        moves = [m for m in answers[-1] if not m.endswith(" <illegal>")]
        return (moves, answers[:-1]) if first else moves

    def close(self):
        try:
            self.send(["quit"])
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


RESULTS = ("1-0 {White mates}", "0-1 {Black mates}", "1/2-1/2 {Draw}")


def play_game(engine, rng, depth, max_plies):
    """One self-play game; returns (plies, result)."""
    engine.ask(["new", "force", f"sd {depth}"])
    plies = 0
    for _ in range(rng.randrange(2, 9)):
        moves = engine.legal_moves()
        if not moves:
            break
        (answer,) = engine.ask([f"move {rng.choice(moves)}"])
        plies += 1
        if any(r in answer for r in RESULTS):
            return plies, next(r for r in RESULTS if r in answer)
    engine.send(["go"])
    while plies < max_plies:
        engine.wait_for_move()
        plies += 1
        after_move, (kept,), (fen,) = engine.ask(["force", "hash", "fen"])
        result = next((r for r in RESULTS if r in after_move), None)
        # The board set again from its FEN, then the engine's next move.
        engine.send([f"setboard {fen}", "hash", "ping rebuilt"] + ([] if result else ["go"]))
        while (line := engine._next_line(engine.lines, "the rebuilt hash")) != "pong rebuilt":
            rebuilt = line
        if kept != rebuilt:
            raise EngineError(f"hash {kept} differs from {rebuilt} of the same position {fen}")
        if result:
            return plies, result
    engine.ask(["force"])
    return plies, "ply limit"


def run_games(path, games, seed, depth, max_plies):
    engine = Engine(path)
    rng = random.Random(seed)
    played = []
    try:
        for _ in range(games):
            played.append(play_game(engine, rng, depth, max_plies))
            engine.rss_kb()
        errors = [l for l in engine.error_lines() if l]
    finally:
        engine.close()
    return played, engine.first_rss, engine.peak_rss, errors


def long_game(path, plies, seed):
    engine = Engine(path)
    rng = random.Random(seed)
    rss = []
    try:
        engine.ask(["force", f"setboard {LONG_GAME_FEN}"])
        fen, kept = LONG_GAME_FEN, None
        for ply in range(plies):
            clock = int(fen.split()[4])
            # The board set again from its FEN must keep its hash key.
            legal, answers = engine.legal_moves([f"setboard {fen}", "hash"])
            rebuilt = answers[1][-1]
            if kept is not None and kept != rebuilt:
                raise EngineError(f"hash {kept} differs from {rebuilt} of the same position {fen}")
            if not legal:
                raise EngineError(f"the game ended at ply {ply} in {fen}")
            quiet = [m for m in legal if "x" not in m] or legal
            pawn_moves = [m for m in quiet if m[0] in "abcdefgh"]
            pieces = [m for m in quiet if m not in pawn_moves]
            wanted = pawn_moves if pawn_moves and (clock > 85 or not pieces) else pieces or quiet
            _, (kept,), (fen,) = engine.ask([f"move {rng.choice(wanted)}", "hash", "fen"])
            if ply % 100 == 0:
                rss.append(engine.rss_kb())
        rss.append(engine.rss_kb())
        errors = [l for l in engine.error_lines() if l]
    finally:
        engine.close()
    return fen, rss, errors


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default="build/tarvold")
    parser.add_argument("--games", type=int, default=300)
    parser.add_argument("--workers", type=int, default=8)
    parser.add_argument("--depth", type=int, default=2)
    parser.add_argument("--max-plies", type=int, default=400)
    parser.add_argument("--long-plies", type=int, default=1200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rss-growth-kb", type=int, default=4096,
                        help="the most the resident memory may grow after the first game")
    args = parser.parse_args()

    failures = []
    start = time.time()
    with ThreadPoolExecutor(max_workers=args.workers + 1) as pool:
        shares = [args.games // args.workers + (i < args.games % args.workers) for i in range(args.workers)]
        game_runs = [pool.submit(run_games, args.engine, n, args.seed * 1000 + i, args.depth, args.max_plies)
                     for i, n in enumerate(shares) if n]
        long_run = pool.submit(long_game, args.engine, args.long_plies, args.seed)
        games, peaks = [], []
        for run in game_runs:
            try:
                played, first, peak, errors = run.result()
                games += played
                peaks.append((first, peak))
                if peak - first > args.rss_growth_kb:
                    failures.append(f"self-play resident memory grew from {first} kB to {peak} kB")
                failures += [f"standard error: {e}" for e in errors[:5]]
            except EngineError as error:
                failures.append(f"self-play: {error}")
        try:
            final_fen, rss, errors = long_run.result()
            if max(rss) - rss[0] > args.rss_growth_kb:
                failures.append(f"long game resident memory grew from {rss[0]} kB to {max(rss)} kB")
            failures += [f"standard error: {e}" for e in errors[:5]]
        except EngineError as error:
            failures.append(f"long game: {error}")
            final_fen, rss = "?", [0]

    results = {}
    for _, result in games:
        results[result] = results.get(result, 0) + 1
    print(f"self-play: {len(games)} games, {sum(p for p, _ in games)} plies, "
          f"longest {max((p for p, _ in games), default=0)}; results {results}")
    if peaks:
        print(f"self-play resident memory: first {min(f for f, _ in peaks)} kB, "
              f"peak {max(p for _, p in peaks)} kB per engine")
    print(f"long game: {args.long_plies} plies, resident memory {rss[0]} .. {max(rss)} kB, "
          f"final position {final_fen}")
    print(f"{time.time() - start:.0f} s")
    for failure in failures:
        print("FAIL: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
