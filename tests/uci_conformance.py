#!/usr/bin/env python3
"""Drives the engine in UCI mode over a pipe, as a UCI interface does, and
checks what it answers against the protocol.

  uci_conformance.py ENGINE               every check, one engine process each
  uci_conformance.py ENGINE CHECK ...     the named checks (--list names them)

ENGINE is a program, or a script that starts one (the Windows programs run
under wine through such a launcher). Time limits are generous: they catch an
engine that hangs or ignores its clock, not a slow one. The allowances for
answering a stop and for ending a timed search stretch by the environment's
TARVOLD_TIME_SCALE (the sanitizer builds' test presets set it) and by the
machine's load where it has more to run than cores; bench/uci_timing.py
measures the same figures against their tight bounds. Exit status 0 when
every check passes, 1 otherwise.
"""
import argparse
import os
import queue
import re
import subprocess
import sys
import threading
import time


def time_scale():
    """How far the allowances below stretch: TARVOLD_TIME_SCALE (at least 1)
    times the load average per core where that exceeds 1."""
    text = os.environ.get("TARVOLD_TIME_SCALE", "1")
    try:
        scale = float(text)
    except ValueError:
        scale = 0.0
    if not scale >= 1.0:
        sys.exit(f"TARVOLD_TIME_SCALE must be a number of at least 1, not {text!r}")
    try:
        load = os.getloadavg()[0] / (os.cpu_count() or 1)
    except (AttributeError, OSError):
        load = 1.0
    return scale * max(1.0, load)


MOVE = r"[a-h][1-8][a-h][1-8][qrbn]?"
START = 10.0        # seconds to start the engine and answer "uci"
ANSWER = 5.0        # seconds for an answer that needs no search
# Seconds from "stop" or "ponderhit" to the move they release; main stretches
# it by time_scale() before the checks run.
STOP_LATENCY = 0.5
MOVETIME_EARLIEST = 0.45  # seconds: a search of movetime 500 ends no sooner


class Failure(Exception):
    pass


class Engine:
    """The engine as a process: lines sent, lines read with a deadline."""

    def __init__(self, command):
        self.proc = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.lines = queue.Queue()
        self.errors = []
        self.seen = []
        threading.Thread(target=self._read, args=(self.proc.stdout, self.lines.put), daemon=True).start()
        threading.Thread(target=self._read, args=(self.proc.stderr, self.errors.append), daemon=True).start()

    @staticmethod
    def _read(stream, keep):
        for raw in iter(stream.readline, b""):
            keep(raw.decode(errors="replace").rstrip("\r\n"))
        keep(None)

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def read(self, timeout):
        """The next line, or None when none arrives in time or the output ended."""
        try:
            line = self.lines.get(timeout=max(0.0, timeout))
        except queue.Empty:
            return None
        if line is None:
            self.lines.put(None)
        else:
            self.seen.append(line)
        return line

    def expect(self, pattern, timeout, what=None):
        """Reads up to the first line that matches; returns it and the lines
        before it."""
        deadline = time.monotonic() + timeout
        before = []
        while True:
            line = self.read(deadline - time.monotonic())
            if line is None:
                raise Failure(f"no {what or repr(pattern)} within {timeout:g} s; last lines {before[-5:]}")
            if re.fullmatch(pattern, line):
                return line, before
            before.append(line)

    def quiet(self, seconds, forbidden):
        """The lines of the next few seconds, none of which may match forbidden."""
        deadline = time.monotonic() + seconds
        lines = []
        while True:
            line = self.read(deadline - time.monotonic())
            if line is None:
                return lines
            if re.fullmatch(forbidden, line):
                raise Failure(f"{line!r} arrived too early")
            lines.append(line)

    def handshake(self):
        self.send("uci")
        _, before = self.expect("uciok", START)
        return before

    def synchronise(self):
        """isready, and the lines that came before readyok."""
        self.send("isready")
        return self.expect("readyok", ANSWER)[1]

    def close(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        try:
            return self.proc.wait(timeout=ANSWER)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the engine did not end after quit")

    def kill(self):
        """Ends the engine if it still runs, whatever state it is in."""
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def info_fields(line):
    """The fields of an info line, checked against the protocol's grammar."""
    words = line.split()[1:]
    fields, i = {}, 0
    while i < len(words):
        key = words[i]
        if key in ("depth", "seldepth", "time", "nodes", "nps", "hashfull", "multipv", "currmovenumber", "tbhits"):
            if i + 1 >= len(words) or not re.fullmatch(r"\d+", words[i + 1]):
                raise Failure(f"{key} without a number in {line!r}")
            fields[key] = int(words[i + 1])
            i += 2
        elif key == "score":
            if i + 2 >= len(words) or words[i + 1] not in ("cp", "mate") or not re.fullmatch(r"-?\d+", words[i + 2]):
                raise Failure(f"a malformed score in {line!r}")
            fields["score"] = (words[i + 1], int(words[i + 2]))
            i += 3
            if i < len(words) and words[i] in ("lowerbound", "upperbound"):
                fields["bound"] = words[i]
                i += 1
        elif key == "currmove":
            fields[key] = words[i + 1]
            i += 2
        elif key == "pv":
            fields["pv"] = words[i + 1:]
            if not fields["pv"] or not all(re.fullmatch(MOVE, m) for m in fields["pv"]):
                raise Failure(f"a malformed pv in {line!r}")
            i = len(words)
        elif key == "string":
            return {"string": " ".join(words[i + 1:])}
        else:
            raise Failure(f"unknown info field {key!r} in {line!r}")
    return fields


def search(engine, go, timeout):
    """Sends a go line and reads to its bestmove: the search's info fields,
    the move, the ponder move and the seconds it took."""
    started = time.monotonic()
    engine.send(go)
    line, before = engine.expect(r"bestmove .*", timeout, f"bestmove after {go!r}")
    elapsed = time.monotonic() - started
    infos = [info_fields(l) for l in before if l.startswith("info ")]
    match = re.fullmatch(rf"bestmove ({MOVE}|0000)(?: ponder ({MOVE}))?", line)
    if not match:
        raise Failure(f"a malformed {line!r}")
    return infos, match.group(1), match.group(2), elapsed


def check_legal(engine, position, move):
    """The engine's own reader accepts the move in the position (a malformed
    position is refused with an info string)."""
    engine.send(f"position {position}{'' if ' moves' in ' ' + position else ' moves'} {move}")
    refusals = [l for l in engine.synchronise() if l.startswith("info string")]
    if refusals:
        raise Failure(f"{move} is not legal after position {position}: {refusals[0]}")
    engine.send(f"position {position}")


def check_search_output(infos, best):
    """Every search ends with its figures: cumulative nodes and time, a pv
    that starts with the move played."""
    searched = [f for f in infos if "string" not in f]
    if not searched:
        raise Failure("no info line before bestmove")
    for key in ("depth", "score", "nodes", "time", "pv"):
        if key not in searched[-1]:
            raise Failure(f"the last info line has no {key}: {searched[-1]}")
    for earlier, later in zip(searched, searched[1:]):
        for key in ("nodes", "time"):
            if key in earlier and key in later and later[key] < earlier[key]:
                raise Failure(f"{key} fell from {earlier[key]} to {later[key]}: totals expected")
    # With several lines the last is line 1's only when the search went on
    # after its last depth: the move is that of the last line 1. A search
    # stopped on a move that had only failed high ends on that move's
    # lowerbound line.
    last = searched[-1]
    if last.get("bound") == "lowerbound" and last.get("multipv", 1) == 1 and last["pv"][0] == best:
        return searched
    first_lines = [f for f in searched if "pv" in f and f.get("multipv", 1) == 1 and "bound" not in f]
    if not first_lines or first_lines[-1]["pv"][0] != best:
        raise Failure(f"bestmove {best} but the last pv starts with {first_lines[-1]['pv'][0] if first_lines else None}")
    return searched


# The checks. Each gets an engine that has had its handshake.

def handshake(engine, before):
    ids = [l for l in before if l.startswith("id ")]
    if not any(re.fullmatch(r"id name Tarvold \S+", l) for l in ids) or not any(l.startswith("id author ") for l in ids):
        raise Failure(f"id name and id author expected, got {ids}")
    first_id = before.index(ids[0])
    for line in before[first_id:]:
        if not re.fullmatch(r"id (name|author) .+|option name .+ type (check|spin|combo|button|string)( .*)?", line):
            raise Failure(f"a line of the handshake is neither id nor option: {line!r}")
    again = engine.handshake()
    if not any(l.startswith("id name ") for l in again):
        raise Failure("a second uci is not answered in full")
    if engine.synchronise():
        raise Failure("isready answered with more than readyok")


def garbage(engine, _):
    for line in ["", "   ", "\t", "joho", "foo bar baz", "xboard", "protover 2", "new", "usermove e2e4", "Stop",
                 "go_on", "x" * 5000, "position", "position startpos moves", "setoption", "register later",
                 "debug on", "debug off", "stop", "ponderhit"]:
        engine.send(line)
    extra = [l for l in engine.synchronise() if not l.startswith("info string")]
    if extra:
        raise Failure(f"garbage lines were answered: {extra[:3]}")
    engine.send("joho isready")
    engine.expect("readyok", ANSWER, "readyok after an unknown word")
    engine.send("position startpos moves e2e4")
    _, best, _, _ = search(engine, "go depth 1", ANSWER)
    if best[1] not in "78":
        raise Failure(f"after garbage the position is not the one set: bestmove {best}")


# Every kind of move, each followed by moves that are legal only if it was
# played right (the rook beside the castled king, the pawn taken en passant
# gone, the promoted piece moving as its kind).
POSITIONS = [
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 f1e1 e8g8 g1h1 f8e8",
    "fen r3k2r/3p4/8/8/8/8/3P4/R3K2R w KQkq - 0 1 moves e1c1 e8c8 d1e1 d8e8 c1b1 c8b8",
    "startpos moves e2e4 a7a6 e4e5 d7d5 e5d6 a6a5 d6c7 a5a4 c7d8q e8d8",
    "startpos moves a2a3 e7e5 a3a4 e5e4 d2d4 e4d3 a4a5 d3c2 a5a6 c2d1r e1d1",
    "fen 4k3/P6P/8/8/8/8/p6p/4K3 w - - 0 1 moves a7a8b h2h1n h7h8n a2a1b a8b7 h1g3 h8g6 a1h8",
    "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8Q e8d7 a8d8",
]


def position_moves(engine, _):
    for position in POSITIONS:
        engine.send("position " + position)
        refusals = [l for l in engine.synchronise() if l.startswith("info string")]
        if refusals:
            raise Failure(f"position {position}: {refusals[0]}")
        _, best, _, _ = search(engine, "go depth 2", ANSWER * 2)
        check_legal(engine, position, best)


REFUSED = [
    "fen 8/8/8/8/8/8/8/8 w - - 0 1",
    "fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",
    "fen 8/8/8/8/8/8/8/Kk6 w - - 0 1",
    "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - 0 1",
    "fen",
    "startfen",
]


def position_refused(engine, _):
    engine.send("position startpos moves e2e4")
    for position in REFUSED:
        engine.send("position " + position)
        if not any(l.startswith("info string") for l in engine.synchronise()):
            raise Failure(f"position {position} was not refused with an info string")
    _, best, _, _ = search(engine, "go depth 1", ANSWER)
    if best[1] not in "78":
        raise Failure(f"a refused position changed the game: bestmove {best} is no Black move after 1. e4")


# Positions with a move that is not legal where it stands, the move, and the
# game before it, which the engine plays from, as other engines do.
BAD_MOVES = [
    ("startpos moves e2e4 e7e5 e1e3", "e1e3", "startpos moves e2e4 e7e5"),
    ("startpos moves e2e4 e7e5 xxxx d2d4", "xxxx", "startpos moves e2e4 e7e5"),
    ("startpos moves e2e4 e7e5 g1g3", "g1g3", "startpos moves e2e4 e7e5"),
    ("startpos moves e2e4 e7e4", "e7e4", "startpos moves e2e4"),
    ("startpos moves e7e5", "e7e5", "startpos"),
    ("fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", "a7a8", "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1"),
    ("fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8x", "a7a8x", "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1"),
    ("startpos moves e2e4 e7e5 g1f3q", "g1f3q", "startpos moves e2e4 e7e5"),
    ("startpos moves e2e4 b8c6k", "b8c6k", "startpos moves e2e4"),
]


def position_bad_move(engine, _):
    for position, bad, played in BAD_MOVES:
        # Before each, a position whose moves (the black king's from e8) are
        # legal in none of the games played.
        engine.send("position fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1")
        engine.send("position " + position)
        refusals = [l for l in engine.synchronise() if l.startswith("info string")]
        if len(refusals) != 1 or f" {bad} " not in refusals[0]:
            raise Failure(f"position {position}: one info string naming {bad} expected, got {refusals}")
        _, best, _, _ = search(engine, "go depth 1", ANSWER)
        check_legal(engine, played, best)


def long_lines(engine, _):
    """A game of 820 plies on one line is read whole; a line of more than a
    megabyte is refused whole with one info string, and none of it runs."""
    knights = ["g1f3", "g8f6", "f3g1", "f6g8"]
    game = "startpos moves " + " ".join(knights[i % 4] for i in range(820))
    engine.send("position startpos moves e2e4")
    engine.send("position " + game)
    refusals = [l for l in engine.synchronise() if l.startswith("info string")]
    if refusals:
        raise Failure(f"a game of 820 plies was refused: {refusals[0][:100]}")
    _, best, _, _ = search(engine, "go depth 1", ANSWER)
    check_legal(engine, game, best)
    engine.send("position " + game)
    engine.send("position startpos moves e2e4 " + " " * 2_000_000 + " isready")
    answer, _ = engine.expect(r"info string .*|readyok", ANSWER * 4, "an answer to the long line")
    if answer == "readyok":
        raise Failure("the tail of a line longer than a megabyte ran")
    if engine.synchronise():
        raise Failure("a line longer than a megabyte was answered with more than one line")
    _, best, _, _ = search(engine, "go depth 1", ANSWER)
    check_legal(engine, game, best)


def go_depth(engine, _):
    engine.send("position startpos moves e2e4")
    infos, best, ponder, _ = search(engine, "go depth 5", 60)
    searched = check_search_output(infos, best)
    depths = sorted({f["depth"] for f in searched})
    if depths != [1, 2, 3, 4, 5]:
        raise Failure(f"info depths {depths}, one for each of 1 to 5 expected")
    for f in searched:
        if "nps" in f and f.get("time", 0) > 0 and abs(f["nps"] - f["nodes"] * 1000 // f["time"]) > f["nps"] // 10 + 2:
            raise Failure(f"nps {f['nps']} does not fit {f['nodes']} nodes in {f['time']} ms")
    check_legal(engine, "startpos moves e2e4", best)
    if ponder:
        check_legal(engine, f"startpos moves e2e4 {best}", ponder)


def go_nodes(engine, _):
    engine.send("position startpos")
    infos, best, _, _ = search(engine, "go nodes 10000", 60)
    searched = check_search_output(infos, best)
    if searched[-1]["nodes"] > 10000 * 11 // 10:
        raise Failure(f"{searched[-1]['nodes']} nodes searched for go nodes 10000")
    check_legal(engine, "startpos", best)


def go_movetime(engine, _):
    engine.send("position startpos moves d2d4 g8f6 c2c4")
    infos, best, _, elapsed = search(engine, "go movetime 500", 10)
    check_search_output(infos, best)
    if not MOVETIME_EARLIEST <= elapsed <= 0.5 + STOP_LATENCY:
        raise Failure(f"go movetime 500 took {elapsed * 1000:.0f} ms")
    check_legal(engine, "startpos moves d2d4 g8f6 c2c4", best)


def go_clock_edges(engine, _):
    """A clock that ran past zero (interfaces send it negative) asks for a move
    at once; the last move before a time control may use most of the clock,
    never all of it."""
    for position, go in [("startpos moves e2e4", "go wtime 3000 btime -100 winc 10 binc 10"),
                         ("startpos", "go wtime -1 btime -1"), ("startpos", "go wtime 0 btime 0 movestogo 1")]:
        engine.send("position " + position)
        infos, best, _, _ = search(engine, go, ANSWER)
        check_search_output(infos, best)
        check_legal(engine, position, best)
    engine.send("position startpos moves d2d4")
    _, best, _, elapsed = search(engine, "go wtime 2000 btime 2000 movestogo 1", 10)
    if not 1.0 <= elapsed < 2.0:
        raise Failure(f"go wtime 2000 btime 2000 movestogo 1 took {elapsed * 1000:.0f} ms: most of the clock, not all, expected")
    check_legal(engine, "startpos moves d2d4", best)


def go_infinite_stop(engine, _):
    engine.send("position startpos moves e2e4 c7c5")
    engine.send("go infinite")
    engine.quiet(1.0, r"bestmove.*")
    started = time.monotonic()
    engine.send("isready")
    engine.expect("readyok", STOP_LATENCY, "readyok during a search")
    ready = time.monotonic() - started
    engine.quiet(0.3, r"bestmove.*")
    started = time.monotonic()
    engine.send("stop")
    line, before = engine.expect(r"bestmove .*", STOP_LATENCY, "bestmove within the stop latency")
    stopped = time.monotonic() - started
    infos = [info_fields(l) for l in engine.seen if l.startswith("info ")]
    best = line.split()[1]
    check_search_output(infos, best)
    check_legal(engine, "startpos moves e2e4 c7c5", best)
    print(f"  readyok during the search after {ready * 1000:.1f} ms, bestmove {stopped * 1000:.1f} ms after stop")


def go_ponder_hit(engine, _):
    """After ponderhit the search goes on as the engine's own, and the time
    it pondered counts against the move's: pondered longer than the clock
    allots a move, it moves at once; else it thinks on (until stop, here)."""
    # The engine played e7e5 and expects g1f3; the interface says so.
    for clock, pondered, thinks_on in [("wtime 4000 btime 4000 winc 0 binc 0", 1.0, False),
                                       ("wtime 30000 btime 30000 winc 0 binc 0", 4.0, False),
                                       ("wtime 600000 btime 600000 winc 0 binc 0", 0.5, True)]:
        engine.send("position startpos moves e2e4 e7e5 g1f3")
        engine.send("go ponder " + clock)
        engine.quiet(pondered, r"bestmove.*")
        engine.send("ponderhit")
        if thinks_on:
            engine.quiet(STOP_LATENCY, r"bestmove.*")
            engine.send("stop")
        started = time.monotonic()
        _, best, _, _ = search_from(engine, started, STOP_LATENCY)
        check_legal(engine, "startpos moves e2e4 e7e5 g1f3", best)


def search_from(engine, started, timeout):
    line, before = engine.expect(r"bestmove .*", timeout, f"bestmove within {timeout:g} s")
    infos = [info_fields(l) for l in before if l.startswith("info ")]
    return infos, line.split()[1], None, time.monotonic() - started


def go_ponder_stop(engine, _):
    engine.send("position startpos moves e2e4 e7e5 g1f3")
    engine.send("go ponder wtime 60000 btime 60000")
    engine.quiet(0.5, r"bestmove.*")
    engine.send("stop")
    _, best, _, _ = search_from(engine, time.monotonic(), STOP_LATENCY)
    check_legal(engine, "startpos moves e2e4 e7e5 g1f3", best)
    # The stopped search is over: the next one starts afresh.
    engine.send("position startpos moves e2e4 e7e5")
    _, best, _, _ = search(engine, "go depth 3", ANSWER * 2)
    check_legal(engine, "startpos moves e2e4 e7e5", best)


def finished_search_waits(engine, _):
    """A search that ends by itself while pondering or infinite keeps its
    move until the interface asks for it."""
    for go, release in [("go ponder depth 1", "ponderhit"), ("go ponder depth 1", "stop"),
                        ("go infinite depth 1", "stop")]:
        engine.send("position startpos moves e2e4")
        engine.send(go)
        engine.quiet(0.5, r"bestmove.*")
        engine.send(release)
        _, best, _, _ = search_from(engine, time.monotonic(), STOP_LATENCY)
        check_legal(engine, "startpos moves e2e4", best)


def no_legal_move(engine, _):
    for position in ["startpos moves f2f3 e7e5 g2g4 d8h4", "fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"]:
        engine.send("position " + position)
        _, best, ponder, _ = search(engine, "go depth 3", ANSWER)
        if best != "0000" or ponder:
            raise Failure(f"bestmove {best} in a position without a legal move, 0000 expected")
        engine.send("go infinite")
        engine.quiet(0.3, r"bestmove.*")
        engine.send("stop")
        search_from(engine, time.monotonic(), STOP_LATENCY)


def go_mate(engine, _):
    position = "fen 6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1"
    engine.send("position " + position)
    infos, best, _, _ = search(engine, "go mate 2", 60)
    searched = check_search_output(infos, best)
    if searched[-1]["score"] != ("mate", 2) or best != "g2g1":
        raise Failure(f"go mate 2 ended with {searched[-1]['score']} and {best}, mate 2 with g2g1 expected")


def go_searchmoves(engine, _):
    engine.send("position startpos")
    infos, best, _, _ = search(engine, "go depth 4 searchmoves a2a3 h2h4", 60)
    searched = check_search_output(infos, best)
    if best not in ("a2a3", "h2h4") or any(f["pv"][0] not in ("a2a3", "h2h4") for f in searched):
        raise Failure(f"searchmoves a2a3 h2h4 gave {best}")
    # A promotion letter on a knight's move names no move: a2a3 alone is searched.
    infos, best, _, _ = search(engine, "go depth 3 searchmoves a2a3 g1f3q", 60)
    if best != "a2a3" or any(f["pv"][0] != "a2a3" for f in check_search_output(infos, best)):
        raise Failure(f"searchmoves a2a3 g1f3q gave {best}")


def lines_of_each_depth(infos):
    """The exact lines of each depth (bounds and progress left out), by depth,
    as the search showed them last at that depth."""
    by_depth = {}
    for f in infos:
        if "pv" in f and "bound" not in f:
            by_depth.setdefault(f["depth"], {})[f.get("multipv", 1)] = f
    return by_depth


def check_lines(engine, position, infos, best, wanted):
    """Each depth shows lines 1 to wanted, each a different legal root move,
    best first; the move played is line 1's."""
    by_depth = lines_of_each_depth(infos)
    if not by_depth:
        raise Failure(f"no lines for position {position}")
    for depth, lines in sorted(by_depth.items()):
        if sorted(lines) != list(range(1, wanted + 1)):
            raise Failure(f"depth {depth} showed lines {sorted(lines)}, 1 to {wanted} expected")
        firsts = [lines[k]["pv"][0] for k in sorted(lines)]
        if len(set(firsts)) != len(firsts):
            raise Failure(f"depth {depth}: the lines start with the same move twice: {firsts}")
        scores = [lines[k]["score"] for k in sorted(lines)]
        values = [v if kind == "cp" else (100000 - v if v > 0 else -100000 - v) for kind, v in scores]
        if values != sorted(values, reverse=True):
            raise Failure(f"depth {depth}: the lines are not best first: {scores}")
        for m in firsts:
            check_legal(engine, position, m)
    deepest = by_depth[max(by_depth)]
    if deepest[1]["pv"][0] != best:
        raise Failure(f"bestmove {best}, but line 1 of the last depth starts with {deepest[1]['pv'][0]}")


# The checks of the lines run under both searches: the default one and the
# selective one (the Selective Search option), which share the lines.
SEARCHES = [("default", "false"), ("selective", "true")]


def use_search(engine, value):
    engine.send(f"setoption name Selective Search value {value}")
    refusals = [l for l in engine.synchronise() if l.startswith("info string")]
    if refusals:
        raise Failure(f"Selective Search {value}: {refusals[0]}")


def multipv(engine, _):
    """MultiPV N shows the N best root moves at each depth (fewer when fewer
    are legal or searched), every line numbered; MultiPV 1 numbers none. The
    setting sent during a search ends it first, as every setting does."""
    kiwipete = "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    pawns = "fen 7k/8/8/8/8/8/6PP/7K w - - 0 1"  # five legal moves
    for name, value in SEARCHES:
        use_search(engine, value)
        for lines, position, go, wanted in [(3, "startpos", "go depth 6", 3), (4, kiwipete, "go depth 5", 4),
                                            (8, pawns, "go depth 6", 5), (256, pawns, "go depth 3", 5),
                                            (4, "startpos", "go depth 4 searchmoves e2e4 d2d4", 2)]:
            engine.send(f"setoption name MultiPV value {lines}")
            engine.send("position " + position)
            infos, best, _, _ = search(engine, go, 60)
            try:
                check_search_output(infos, best)
                if any("pv" in f and "multipv" not in f for f in infos):
                    raise Failure(f"MultiPV {lines}: a line without its number")
                check_lines(engine, position, infos, best, wanted)
            except Failure as failure:
                raise Failure(f"{name} search: {failure}")
    for line in ["setoption name MultiPV value 0", "setoption name MultiPV value 257",
                 "setoption name MultiPV value two"]:
        engine.send(line)
        if not any(l.startswith("info string") for l in engine.synchronise()):
            raise Failure(f"{line} was not refused with an info string")
    for name, value in SEARCHES:
        use_search(engine, value)
        engine.send("position startpos")
        engine.send("go infinite")
        engine.quiet(0.3, r"bestmove.*")
        engine.send("setoption name MultiPV value 2")
        line, _ = engine.expect(r"bestmove .*", STOP_LATENCY, f"the {name} search ended by setoption")
        check_legal(engine, "startpos", line.split()[1])
        infos, best, _, _ = search(engine, "go depth 4", 60)
        check_lines(engine, "startpos", infos, best, 2)
        engine.send("setoption name MultiPV value 1")
        infos, best, _, _ = search(engine, "go depth 4", 60)
        check_search_output(infos, best)
        if any("multipv" in f for f in infos):
            raise Failure(f"MultiPV 1 numbered the {name} search's lines")


def whole_lines(engine, _):
    """Every line shown is legal to its end and nearly every one as long as
    the depth, and seldepth is never below depth; in a game whose positions a
    line could repeat too."""
    startpos, kiwipete = "startpos", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    repeating = "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3"
    # A line may end short where the table has lost its next move; the
    # default search's own lines do in nearly half the iterations from depth
    # 4, and at most one whole line in four may, counted over the three
    # searches, since a process draws its own keys. The selective search's own
    # lines also end where every move of a node was pruned, which leaves the
    # table no move to go on with, in a quarter to a half of them, and in the
    # game that can repeat it takes the repetition at once, a draw that ends
    # the line: its lines are checked for their legality alone (that they go
    # on from the table is a unit test's).
    for name, value, one_in in [("default", "false", 4), ("selective", "true", None)]:
        use_search(engine, value)
        deep = []
        for position in [startpos, repeating, kiwipete]:
            engine.send("position " + position)
            infos, best, _, _ = search(engine, "go depth 7", 60)
            searched = check_search_output(infos, best)
            searched = [f for f in searched if "pv" in f]
            for f in searched:
                if f.get("seldepth", f["depth"]) < f["depth"]:
                    raise Failure(f"{name} search: seldepth {f['seldepth']} below depth {f['depth']}")
                check_legal(engine, position, " ".join(f["pv"]))
            deep += [f for f in searched if f["depth"] >= 4]
        short = [f for f in deep if len(f["pv"]) < f["depth"]]
        if one_in is not None and len(short) * one_in > len(deep):
            raise Failure(f"{name} search: lines end short of the depth: "
                          f"{[(f['depth'], f['pv']) for f in short][:3]}")


def bound_lines(engine, _):
    """A window that fails is shown before its root is searched again: a
    lowerbound when the score rose past it, an upperbound when it fell, each
    followed at its depth by the exact score beyond the bound. The selective
    search's windows begin at depth 4 and widen step by step: its bounds come
    deeper, and two pawns up its score stays inside them."""
    for name, value, position, go, bound in [
            ("default", "false", "fen 7k/8/8/8/8/8/6PP/7K w - - 0 1", "go depth 3", "lowerbound"),
            ("default", "false", "fen 7k/6pp/8/8/8/8/8/7K w - - 0 1", "go depth 3", "upperbound"),
            ("selective", "true", "fen k7/8/8/8/8/8/5PPP/6K1 w - - 0 1", "go depth 6", "lowerbound"),
            ("selective", "true", "fen 7k/6pp/8/8/8/8/8/7K w - - 0 1", "go depth 6", "upperbound")]:
        use_search(engine, value)
        engine.send("ucinewgame")
        engine.send("position " + position)
        infos, best, _, _ = search(engine, go, 60)
        check_search_output(infos, best)
        where = f"{name} search, position {position}"
        bounds = [(i, f) for i, f in enumerate(infos) if "bound" in f]
        if not bounds or bounds[0][1]["bound"] != bound:
            raise Failure(f"{where}: a first {bound} line expected, got {[f for _, f in bounds][:2]}")
        i, f = bounds[0]
        exact = next((g for g in infos[i + 1:] if g["depth"] == f["depth"] and "bound" not in g), None)
        if exact is None or exact["score"][0] != "cp":
            raise Failure(f"{where}: no exact score at depth {f['depth']} after {f}")
        beyond = exact["score"][1] >= f["score"][1] if bound == "lowerbound" else exact["score"][1] <= f["score"][1]
        if not beyond:
            raise Failure(f"{where}: {f['score']} {bound}, then {exact['score']}")
        if "pv" in f:
            check_legal(engine, position, " ".join(f["pv"]))


def progress_lines(engine, _):
    """After its first second an analysis shows the root move it has begun
    (currmove, currmovenumber) and about once a second its nodes, and
    nothing of the kind before."""
    position = "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    for name, value in SEARCHES:
        use_search(engine, value)
        engine.send("position " + position)
        engine.send("go infinite")
        lines = engine.quiet(2.6, r"bestmove.*")
        engine.send("stop")
        line, rest = engine.expect(r"bestmove .*", STOP_LATENCY, "bestmove after stop")
        infos = [info_fields(l) for l in lines + rest if l.startswith("info ")]
        check_search_output(infos, line.split()[1])
        moves = [f for f in infos if "currmove" in f]
        counts = [f for f in infos if "pv" not in f and "currmove" not in f]
        if not moves or not counts:
            raise Failure(f"{name} search: {len(moves)} currmove lines and {len(counts)} nodes lines in 2.6 s")
        for f in moves:
            if set(f) != {"depth", "currmove", "currmovenumber"} or f["currmovenumber"] < 1:
                raise Failure(f"{name} search: a malformed currmove line: {f}")
            check_legal(engine, position, f["currmove"])
        for f in counts:
            if set(f) != {"nodes", "nps", "hashfull", "time"} or f["time"] < 1000:
                raise Failure(f"{name} search: a malformed or early progress line: {f}")
        if len(counts) > 4:
            raise Failure(f"{name} search: {len(counts)} nodes lines in 2.6 s, about one a second expected")


def set_options(engine, before):
    options = {re.match(r"option name (.+?) type", l).group(1) for l in before if l.startswith("option name ")}
    for line in ["setoption name Clear Hash", "setoption name Ponder value true", "setoption name ponder value false"] + (
            ["setoption name Hash value 16"] if "Hash" in options else []):
        engine.send(line)
        refusals = [l for l in engine.synchronise() if l.startswith("info string")]
        if refusals:
            raise Failure(f"{line}: {refusals[0]}")
    # Interfaces send Hash whether or not the engine offers it: unoffered, it
    # is refused like any unknown option.
    for line in ["setoption name NoSuchOption value 3", "setoption name Ponder value perhaps", "setoption value 3"] + (
            ["setoption name Hash value lots", "setoption name Hash value 0"] if "Hash" in options else
            ["setoption name Hash value 16"]):
        engine.send(line)
        if not any(l.startswith("info string") for l in engine.synchronise()):
            raise Failure(f"{line} was not refused with an info string")
    engine.send("ucinewgame")
    engine.send("position startpos")
    _, best, _, _ = search(engine, "go depth 3", ANSWER * 2)
    check_legal(engine, "startpos", best)
    if "Hash" in options:
        hash_reaches_the_table(engine)
    if "Threads" in options:
        threads_search(engine)


def threads_search(engine):
    """Threads takes a count from 1 up and refuses the rest; a search on four
    threads, stopped or finished, names a legal move."""
    for line in ["setoption name Threads value 0", "setoption name Threads value 100000",
                 "setoption name Threads value many"]:
        engine.send(line)
        if not any(l.startswith("info string") for l in engine.synchronise()):
            raise Failure(f"{line} was not refused with an info string")
    engine.send("setoption name Threads value 4")
    refusals = [l for l in engine.synchronise() if l.startswith("info string")]
    if refusals:
        raise Failure(f"setoption name Threads value 4: {refusals[0]}")
    for fen in ["startpos", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"]:
        engine.send(f"position {fen}")
        infos, best, _, _ = search(engine, "go depth 6", 60)
        check_search_output(infos, best)
        check_legal(engine, fen, best)
    engine.send("position startpos")
    engine.send("go infinite")
    time.sleep(0.3)
    engine.send("stop")
    _, best, _, _ = search_from(engine, time.monotonic(), ANSWER * 2)
    check_legal(engine, "startpos", best)
    engine.send("setoption name Threads value 1")
    engine.synchronise()


def hash_reaches_the_table(engine):
    """The same search fills a table of 1 MB far more than one of 64 MB."""
    full = {}
    for megabytes in (1, 64):
        engine.send(f"setoption name Hash value {megabytes}")
        engine.send("position startpos")
        infos, best, _, _ = search(engine, "go depth 7", 60)
        full[megabytes] = check_search_output(infos, best)[-1].get("hashfull", 0)
    if full[1] < 100 or full[1] < 4 * full[64]:
        raise Failure(f"hashfull {full[1]} with Hash 1 and {full[64]} with Hash 64: the option did not size the table")


def clock_game(engine, _):
    """A whole game on 1 s + 0.01 s a side, the engine playing both sides
    with the clocks kept as an interface keeps them."""
    clocks, increment = [1000.0, 1000.0], 10
    moves = []
    worst = (0, 0, 0)
    engine.send("ucinewgame")
    for ply in range(300):
        side = ply % 2
        position = "startpos" + (" moves " + " ".join(moves) if moves else "")
        engine.send("position " + position)
        infos, best, _, elapsed = search(
            engine, f"go wtime {clocks[0]:.0f} btime {clocks[1]:.0f} winc {increment} binc {increment}", 10)
        if any("string" in f for f in infos):
            raise Failure(f"ply {ply}: {infos}")
        worst = max(worst, (elapsed * 1000, clocks[side], ply))
        clocks[side] -= elapsed * 1000
        if clocks[side] < 0:
            raise Failure(f"ply {ply}: the flag fell ({clocks[side]:.0f} ms); slowest move {worst}")
        clocks[side] += increment
        if best == "0000":
            break
        moves.append(best)
    check_legal(engine, "startpos" + (" moves " + " ".join(moves[:-1]) if len(moves) > 1 else ""), moves[-1])
    print(f"  {len(moves)} plies; clocks at the end {clocks[0]:.0f} ms and {clocks[1]:.0f} ms;"
          f" slowest move {worst[0]:.0f} ms with {worst[1]:.0f} ms on the clock (ply {worst[2]})")


def quit_during_search(engine, _):
    engine.send("position startpos")
    engine.send("go infinite")
    engine.quiet(0.5, r"bestmove.*")
    started = time.monotonic()
    engine.send("quit")
    status = engine.proc.wait(timeout=ANSWER)
    if status != 0:
        raise Failure(f"exit status {status} after quit during a search")
    print(f"  ended {1000 * (time.monotonic() - started):.0f} ms after quit")


def end_of_input_during_search(engine, _):
    engine.send("position startpos")
    engine.send("go infinite")
    engine.quiet(0.5, r"bestmove.*")
    engine.proc.stdin.close()
    status = engine.proc.wait(timeout=ANSWER)
    if status != 0:
        raise Failure(f"exit status {status} after the input ended during a search")


CHECKS = {f.__name__: f for f in [
    handshake, garbage, position_moves, position_refused, position_bad_move, long_lines, go_depth, go_nodes,
    go_movetime, go_clock_edges, go_infinite_stop,
    go_ponder_hit, go_ponder_stop, finished_search_waits, no_legal_move, go_mate, go_searchmoves, multipv,
    whole_lines, bound_lines, progress_lines, set_options,
    clock_game, quit_during_search, end_of_input_during_search]}


def run(command, name):
    engine = Engine(command)
    try:
        before = engine.handshake()
        CHECKS[name](engine, before)
        if engine.proc.poll() is None:
            status = engine.close()
            if status != 0:
                raise Failure(f"exit status {status}")
        errors = [e for e in engine.errors if e]
        if errors:
            raise Failure(f"standard error: {errors[:3]}")
        return None
    except Failure as failure:
        return str(failure) + "\n  last lines: " + " | ".join(engine.seen[-8:])
    finally:
        engine.kill()


def run_checks_over_pipe(checks, description):
    """The command line of a script of checks in the engine's own protocol
    (ENGINE [CHECK ...]): each check gets an engine of its own, which must
    end with exit status 0. Exit status 0 when every check passes."""
    p = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("checks", nargs="*")
    args = p.parse_args()
    unknown = [c for c in args.checks if c not in checks]
    if unknown:
        p.error("no such check: " + ", ".join(unknown))
    failed = 0
    for name in args.checks or checks:
        engine = Engine(args.engine)
        try:
            checks[name](engine)
            if engine.close() != 0:
                raise Failure("a non-zero exit status")
            print(f"{name}: ok")
        except Failure as failure:
            print(f"{name}: FAILED\n  {failure}\n  last lines: " + " | ".join(engine.seen[-8:]))
            failed += 1
        finally:
            engine.kill()
    return 1 if failed else 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", nargs="?")
    p.add_argument("checks", nargs="*")
    p.add_argument("--list", action="store_true", help="name the checks and stop")
    args = p.parse_args()
    if args.list:
        print("\n".join(CHECKS))
        return 0
    if not args.engine:
        p.error("the engine is needed")
    unknown = [c for c in args.checks if c not in CHECKS]
    if unknown:
        p.error("no such check: " + ", ".join(unknown))
    global STOP_LATENCY
    STOP_LATENCY *= time_scale()
    failed = 0
    for name in args.checks or CHECKS:
        started = time.monotonic()
        problem = run(args.engine, name)
        print(f"{name}: {'ok' if problem is None else 'FAILED'} ({time.monotonic() - started:.1f} s)")
        if problem:
            print("  " + problem)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
