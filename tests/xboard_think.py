#!/usr/bin/env python3
"""Checks, under the xboard protocol over a pipe, what a setting sent while
the engine thinks on its move does to the move's time: the search stops,
the setting is made, and the search of the same move starts again with the
time already spent counted against the move's.

  xboard_think.py ENGINE [CHECK ...]

Exit status 0 when every check passes, 1 otherwise. The time windows are
wide: they tell a move whose allotment started again from one that kept it.
"""
import re
import sys
import time

from uci_conformance import ANSWER, Engine, Failure, run_checks_over_pipe

HEADER = r"[wb]:\d+:\d+"
MOVE = r"move ([a-h][1-8][a-h][1-8][QRBN]?)"
MOVE_SECONDS = 4
THOUGHT_SECONDS = 2.5


def setting_keeps_time(engine):
    for setting in ["sd 40", "st %d" % MOVE_SECONDS, "memory 32", "option Clear Hash", "option MultiPV=2"]:
        for line in ["xboard", "protover 2", "new", "st %d" % MOVE_SECONDS, "ping 1"]:
            engine.send(line)
        engine.expect("pong 1", ANSWER)
        engine.send("usermove e2e4")
        engine.quiet(THOUGHT_SECONDS, MOVE)
        started = time.monotonic()
        engine.send(setting)
        _, before = engine.expect(MOVE, MOVE_SECONDS + ANSWER, "the engine's move")
        elapsed = time.monotonic() - started
        if not any(re.fullmatch(HEADER, l) for l in before):
            raise Failure(f"{setting!r} during the think did not start the search again")
        if elapsed > MOVE_SECONDS - 1:
            raise Failure(f"{setting!r} after {THOUGHT_SECONDS} s of a {MOVE_SECONDS} s move: "
                          f"the move came {elapsed:.2f} s later")
        print(f"  {setting}: the move {elapsed:.2f} s later")


CHECKS = {f.__name__: f for f in [setting_keeps_time]}


if __name__ == "__main__":
    sys.exit(run_checks_over_pipe(CHECKS, __doc__))
