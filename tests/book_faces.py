#!/usr/bin/env python3
"""Checks the engine's own opening book under its three faces, over a pipe:
UCI, xboard and the console. The book is made for the run by Debian's
PolyGlot (polyglot make-book) from tests/data/book.pgn, whose games give
each position its book moves:

  start                                 e2e4 (weight 5), d2d4 (2)
  1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5           e1g1, castling (written e1h1 in the book)
  1.d4 d5 2.Nc3 Nf6 3.Bf4 e6 4.Qd2 Be7  e1c1, castling long
  1.e4 Nf6 2.e5 d5                      e5d6, found through the en-passant key

  book_faces.py ENGINE [CHECK ...]

A book move comes at once, without a search, where the engine chooses a game
move with OwnBook on; a seed repeats the choices; a book that cannot be used
is one error line, and the engine plays on by searching. Exit status 0 when
every check passes, 1 otherwise; 77 when PolyGlot is not installed, unless
the run must cover everything (CI=true or TARVOLD_REQUIRE_ALL=1), which
fails instead.
"""
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from uci_conformance import ANSWER, Engine, Failure, run_checks_over_pipe

HERE = os.path.dirname(os.path.abspath(__file__))
PGN = os.path.join(HERE, "data", "book.pgn")
FIXTURE = os.path.join(HERE, "data", "book.bin")
POLYGLOT = shutil.which("polyglot") or shutil.which("/usr/games/polyglot")

START = ["e2e4", "d2d4"]
CASTLE_SHORT = "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5"
CASTLE_LONG = "d2d4 d7d5 b1c3 g8f6 c1f4 e7e6 d1d2 f8e7"
EN_PASSANT = "e2e4 g8f6 e4e5 d7d5"
# A book move arrives well before any search of these limits would end.
AT_ONCE = 1.5
MOVE = r"[a-h][1-8][a-h][1-8][qrbnQRBN]?"

WORK = tempfile.mkdtemp(prefix="tarvold_book_")
atexit.register(shutil.rmtree, WORK, True)
BOOK = os.path.join(WORK, "book.bin")
BROKEN = os.path.join(WORK, "broken.bin")
MISSING = os.path.join(WORK, "missing.bin")


def make_books():
    subprocess.run([POLYGLOT, "make-book", "-pgn", PGN, "-bin", BOOK, "-min-game", "1"], check=True,
                   stdout=subprocess.DEVNULL, cwd=WORK)
    with open(BROKEN, "wb") as f:
        f.write(b"\0" * 17)


def uci_engine(engine, *options):
    engine.handshake()
    for option in options:
        engine.send("setoption name " + option)
    refusals = [l for l in engine.synchronise() if l.startswith("info string")]
    if refusals:
        raise Failure(f"the options {options}: {refusals}")


def uci_go(engine, position, go, timeout=30):
    """Sends the position and go; the lines up to bestmove, its move and the
    seconds it took."""
    engine.send("position startpos" + (" moves " + position if position else ""))
    started = time.monotonic()
    engine.send(go)
    line, before = engine.expect(rf"bestmove ({MOVE})( ponder .*)?", timeout, f"bestmove after {go}")
    return before, line.split()[1], time.monotonic() - started


def from_book(before, move, elapsed, what):
    if before != [f"info string book move {move}"]:
        raise Failure(f"{what}: bestmove {move} after {before}, not after one book line")
    if elapsed > AT_ONCE:
        raise Failure(f"{what}: the book move took {elapsed:.2f} s")


def searched(before, what):
    if any(l.startswith("info string book move") for l in before) or not any(l.startswith("info depth") for l in before):
        raise Failure(f"{what}: a search was expected, got {before[-3:]}")


def polyglot_makes_the_fixture(_):
    """The committed book of the unit tests is the one PolyGlot makes."""
    with open(BOOK, "rb") as made, open(FIXTURE, "rb") as committed:
        if made.read() != committed.read():
            raise Failure(f"polyglot make-book no longer makes {FIXTURE} from {PGN}")


def uci_plays_book_moves(engine):
    uci_engine(engine, "OwnBook value true", "Book File value " + BOOK)
    for position, go, moves in [
            ("", "go wtime 60000 btime 60000 winc 1000 binc 1000", START),
            (CASTLE_SHORT, "go movetime 20000", ["e1g1"]),
            (CASTLE_LONG, "go depth 30", ["e1c1"]),
            (EN_PASSANT, "go nodes 50000000", ["e5d6"]),
            ("e2e4", "go wtime 1000 btime 1000 movestogo 1", ["e7e5", "c7c5"])]:
        before, move, elapsed = uci_go(engine, position, go)
        if move not in moves:
            raise Failure(f"{go} after {position or 'the start'}: {move}, not one of the book's {moves}")
        from_book(before, move, elapsed, go)
    # Searches that are no game move, or a position the book lacks, search.
    before, _, _ = uci_go(engine, "a2a3", "go depth 3")
    searched(before, "a position out of the book")
    for go in ["go infinite wtime 60000 btime 60000", "go ponder wtime 60000 btime 60000",
               "go searchmoves g1f3 b1c3 depth 30", "go mate 5 depth 30"]:
        engine.send("position startpos")
        engine.send(go)
        lines = engine.quiet(0.5, r"bestmove.*|info string book.*")
        engine.send("stop")
        _, before = engine.expect(r"bestmove .*", ANSWER)
        searched(lines + before, go)
    engine.send("setoption name OwnBook value false")
    before, _, _ = uci_go(engine, "", "go depth 3")
    searched(before, "OwnBook off")


def uci_seed_repeats_the_choices(engine):
    """One seed gives one sequence of choices, in any engine and whenever
    it is set again; the sequence follows the weights."""
    def choices(engine, count):
        return [uci_go(engine, "", "go depth 1")[1] for _ in range(count)]

    uci_engine(engine, "OwnBook value true", "Book File value " + BOOK, "Random Seed value 2026")
    first = choices(engine, 40)
    engine.send("setoption name Random Seed value 2026")
    again = choices(engine, 40)
    other = Engine(engine.proc.args[0])
    try:
        uci_engine(other, "Random Seed value 2026", "Book File value " + BOOK, "OwnBook value true")
        elsewhere = choices(other, 40)
        other.send("setoption name Random Seed value 7")
        seven = choices(other, 40)
    finally:
        other.close()
    if again != first or elsewhere != first:
        raise Failure(f"Random Seed 2026 gave {first}, then {again}, and in another engine {elsewhere}")
    if seven == first:
        raise Failure(f"Random Seed 7 repeats the choices of 2026: {seven}")
    if not 20 <= first.count("e2e4") <= 38 or first.count("e2e4") + first.count("d2d4") != 40:
        raise Failure(f"weights 5 and 2 gave {first.count('e2e4')} e2e4 in 40: {first}")


def uci_broken_book(engine):
    engine.handshake()
    for path, reason in [(MISSING, "cannot open the book " + MISSING),
                         (BROKEN, f"the book {BROKEN} is no PolyGlot book: its size is not a multiple of 16 bytes")]:
        engine.send("setoption name Book File value " + path)
        lines = engine.synchronise()
        if lines != ["info string " + reason]:
            raise Failure(f"Book File {path}: {lines}")
    engine.send("setoption name OwnBook value true")
    for n in range(2):
        before, move, _ = uci_go(engine, "", "go depth 3")
        told = [l for l in before if l.startswith("info string")]
        expected = ["info string OwnBook is on and no Book File is set: playing without the book"] if n == 0 else []
        if told != expected:
            raise Failure(f"go {n + 1} with OwnBook on and no book told {told}")
        searched(before, "no book")
    # A good book after the broken ones is read.
    engine.send("setoption name Book File value " + BOOK)
    before, move, elapsed = uci_go(engine, "", "go depth 30")
    from_book(before, move, elapsed, "the good book")


def xboard_move(engine, what):
    started = time.monotonic()
    line, before = engine.expect(rf"move ({MOVE})", 30, what)
    return before, line.split()[1], time.monotonic() - started


def xboard_plays_book_moves(engine):
    for line in ["xboard", "protover 2"]:
        engine.send(line)
    _, features = engine.expect("feature done=1", ANSWER)
    for feature in ['feature option="OwnBook -check 0"', 'feature option="Book File -file "']:
        if feature not in features:
            raise Failure(f"{feature} is not offered")
    engine.send("option Book File=" + MISSING)
    engine.send("ping 1")
    _, before = engine.expect("pong 1", ANSWER)
    if before != [f"Error (cannot open the book {MISSING}): option Book File={MISSING}"]:
        raise Failure(f"a missing book under xboard: {before}")
    for line in ["option OwnBook=1", "option Book File=" + BOOK, "new", "post", "st 30", "usermove e2e4"]:
        engine.send(line)
    before, move, elapsed = xboard_move(engine, "the reply to e2e4")
    if move not in ["e7e5", "c7c5"] or before or elapsed > AT_ONCE:
        raise Failure(f"the reply to e2e4: {move} after {before} in {elapsed:.2f} s")
    for line in ["new", "force"] + ["usermove " + m for m in CASTLE_SHORT.split()] + ["go"]:
        engine.send(line)
    before, move, elapsed = xboard_move(engine, "White's move")
    if move != "e1g1" or before or elapsed > AT_ONCE:
        raise Failure(f"White's castling from the book: {move} after {before} in {elapsed:.2f} s")


def console_plays_book_moves(engine):
    engine.send("option OwnBook=1")
    engine.send("option Book File=" + BROKEN)
    engine.send("st 1")
    engine.send("go")
    # The broken book is refused; with no book set the engine says so once
    # and searches.
    line, before = engine.expect(r"(> )*Error \(OwnBook.*", ANSWER + 5)
    if not any(f"Error (the book {BROKEN} is no PolyGlot book" in l for l in before):
        raise Failure(f"the broken book was not refused: {before}")
    if line.lstrip("> ") != "Error (OwnBook is on and no Book File is set): playing without the book":
        raise Failure(f"OwnBook with no book: {line}")
    engine.expect(rf"(> )*move {MOVE}", 30, "the searched move")
    engine.send("option Book File=" + BOOK)
    engine.send("new")
    engine.send("st 30")
    engine.send("go")
    started = time.monotonic()
    line, before = engine.expect(rf"(> )*move ({MOVE})", 30, "the book move")
    move = line.split()[-1]
    if move not in START or time.monotonic() - started > AT_ONCE or any("Error" in l for l in before):
        raise Failure(f"the console's book move: {line} after {before}")


CHECKS = {f.__name__: f for f in [
    polyglot_makes_the_fixture, uci_plays_book_moves, uci_seed_repeats_the_choices, uci_broken_book,
    xboard_plays_book_moves, console_plays_book_moves]}


if __name__ == "__main__":
    if not POLYGLOT:
        required = os.environ.get("CI") == "true" or os.environ.get("TARVOLD_REQUIRE_ALL") == "1"
        print("polyglot is not installed (scripts/setup_tests.sh installs it)")
        sys.exit(1 if required else 77)
    make_books()
    sys.exit(run_checks_over_pipe(CHECKS, __doc__))
