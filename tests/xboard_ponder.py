#!/usr/bin/env python3
"""Checks pondering under the xboard protocol over a pipe: after "hard" the
engine thinks on the opponent's time on the reply it expects (the one "hint"
names), answers that reply from the same search, and starts afresh on any
other; "easy" stops it.

  xboard_ponder.py ENGINE [CHECK ...]

The ponder search shows as thinking lines after the engine's move, each
line beginning with the expected reply. A reply answered from it shows no
new thinking header before the move, but the last line again without the
reply: the line the move comes from. The time pondered counts against the
move's. Exit status 0 when every check passes, 1 otherwise.
"""
import re
import sys
import time

from uci_conformance import ANSWER, Engine, Failure, run_checks_over_pipe

HEADER = r"[wb]:\d+:\d+"
THINKING = r"\s*\d+\s+.*"
MOVE = r"move ([a-h][1-8][a-h][1-8][QRBN]?)"


def start(engine, *settings):
    for line in ["xboard", "protover 2", "new", *settings]:
        engine.send(line)
    engine.expect("feature done=1", ANSWER)


def engine_move(engine, timeout=10):
    line, before = engine.expect(MOVE, timeout, "the engine's move")
    return re.fullmatch(MOVE, line).group(1), before


def expected_reply(engine):
    """The reply hint names, and the lines that came before it."""
    engine.send("hint")
    line, before = engine.expect(r"Hint: .*", ANSWER, "a hint")
    return line.split()[1].lower(), before


def other_reply(expected):
    return "a2a3" if expected != "a2a3" else "h2h3"


def columns_and_line(thinking):
    """A thinking line's figures and its moves (after three spaces)."""
    figures, moves = thinking.rsplit("   ", 1)
    return figures.split(), moves.split()


def names_move(san, coordinate):
    """Whether a SAN move can be the coordinate move: its square of arrival,
    or a castling of the king's two-square step."""
    if san.startswith("O-O"):
        return coordinate[:2] in ("e1", "e8") and coordinate[2] in "cg"
    return coordinate[2:4] in san


def check_ponder_lines(pondering, after_reply, reply):
    """The ponder search's lines begin with the reply; once it is played the
    last of them comes again without it, before any further line."""
    lines = [l for l in pondering + after_reply if re.fullmatch(THINKING, l)]
    if not lines:
        raise Failure("no thinking lines from the ponder search")
    first = columns_and_line(lines[0])[1][0]
    if not names_move(first, reply):
        raise Failure(f"the ponder line {lines[0]!r} does not begin with the expected reply {reply}")
    shown = [l for l in lines if columns_and_line(l)[1][0] == first]
    again = lines[len(shown)] if len(shown) < len(lines) else None
    figures, moves = columns_and_line(shown[-1])
    if again is None or columns_and_line(again) != (figures, moves[1:]):
        raise Failure(f"after the reply {reply}, {again!r} is not the last ponder line {shown[-1]!r} without it")


def ponder_hit(engine):
    start(engine, "hard", "st 1")
    engine.send("usermove e2e4")
    engine_move(engine)
    reply, pondering = expected_reply(engine)
    pondering += engine.quiet(0.5, MOVE)
    if not any(re.fullmatch(HEADER, l) for l in pondering):
        raise Failure(f"no ponder search after the engine's move: {pondering[:4]}")
    started = time.monotonic()
    engine.send("usermove " + reply)
    move, before = engine_move(engine, 5)
    if any(re.fullmatch(HEADER, l) for l in before):
        raise Failure(f"the expected reply {reply} started a new search")
    check_ponder_lines(pondering, before, reply)
    print(f"  {reply} answered with {move} from the ponder search after {time.monotonic() - started:.2f} s")


def answered_at_once(engine, first_move, pondering_seconds, within):
    """Plays first_move, lets the engine ponder for pondering_seconds, plays
    the reply it expects and checks that its move comes within that many
    seconds, from the ponder search (no new header), with the lines a ponder
    search shows; raises Failure otherwise."""
    engine.send("usermove " + first_move)
    engine_move(engine)
    reply, pondering = expected_reply(engine)
    pondering += engine.quiet(pondering_seconds, MOVE)
    started = time.monotonic()
    engine.send("usermove " + reply)
    _, before = engine_move(engine, 5)
    elapsed = time.monotonic() - started
    if any(re.fullmatch(HEADER, l) for l in before) or elapsed > within:
        raise Failure(f"after {pondering_seconds} s of pondering the move came {elapsed:.2f} s after the reply")
    check_ponder_lines(pondering, before, reply)


def ponder_hit_after_allotment(engine):
    """Pondered for longer than the move may take, the engine answers the
    expected reply at once."""
    start(engine, "hard", "st 3")
    answered_at_once(engine, "e2e4", 4.0, 1.5)


def ponder_miss(engine):
    start(engine, "hard", "st 1")
    engine.send("usermove e2e4")
    engine_move(engine)
    reply = other_reply(expected_reply(engine)[0])
    engine.quiet(0.3, MOVE)
    engine.send("usermove " + reply)
    move, before = engine_move(engine, 5)
    if not any(re.fullmatch(HEADER, l) for l in before):
        raise Failure(f"an unexpected reply {reply} was answered without a new search")
    engine.send("usermove " + ("h2h4" if reply != "h2h4" else "a2a4"))
    engine_move(engine, 5)


def ponder_over_before_reply(engine):
    """A ponder search that reaches its depth limit keeps its move for the
    expected reply, which is then answered at once."""
    start(engine, "hard", "sd 3", "st 10")
    answered_at_once(engine, "d2d4", 1.0, 1.0)


def easy_stops(engine):
    start(engine, "hard", "st 1")
    engine.send("usermove e2e4")
    engine_move(engine)
    engine.quiet(0.3, MOVE)
    engine.send("easy")
    engine.send("ping 7")
    engine.expect("pong 7", ANSWER)
    late = [l for l in engine.quiet(0.5, MOVE) if re.fullmatch(THINKING, l)]
    if late:
        raise Failure(f"thinking went on after easy: {late[:2]}")
    engine.send("usermove d2d4")
    _, before = engine_move(engine, 5)
    engine.send("usermove " + other_reply(expected_reply(engine)[0]))
    engine_move(engine, 5)
    if any(re.fullmatch(HEADER, l) for l in engine.quiet(0.5, MOVE)):
        raise Failure("the engine pondered after easy")


def ping_while_pondering(engine):
    start(engine, "hard", "st 1")
    engine.send("usermove e2e4")
    engine_move(engine)
    engine.quiet(0.3, MOVE)
    started = time.monotonic()
    engine.send("ping 3")
    engine.expect("pong 3", ANSWER)
    if time.monotonic() - started > 0.5:
        raise Failure("ping waited for the ponder search")


CHECKS = {f.__name__: f for f in [ponder_hit, ponder_hit_after_allotment, ponder_miss, ponder_over_before_reply,
                                   easy_stops, ping_while_pondering]}


if __name__ == "__main__":
    sys.exit(run_checks_over_pipe(CHECKS, __doc__))
