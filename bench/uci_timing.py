#!/usr/bin/env python3
"""The engine's timing under UCI on this machine, against the tight bounds
that the conformance test stretches on a loaded machine: how long "go
movetime 500" takes (0.45 s to 1.0 s), and how soon a move follows "stop"
during an infinite search (within 0.5 s). Prints the median and the worst
of each; exit status 1 when a worst falls outside its bound. Run it on a
quiet machine. Not part of the test run.

  bench/uci_timing.py build/tarvold [--runs N]
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import uci_conformance as uci  # noqa: E402

MOVETIME_MS = 500


def movetime(engine):
    engine.send("position startpos moves d2d4 g8f6 c2c4")
    _, _, _, elapsed = uci.search(engine, f"go movetime {MOVETIME_MS}", 10)
    return elapsed


def stop_latency(engine):
    engine.send("position startpos moves e2e4 c7c5")
    engine.send("go infinite")
    engine.quiet(0.3, r"bestmove.*")
    started = time.monotonic()
    engine.send("stop")
    engine.expect(r"bestmove .*", 10, "bestmove after stop")
    return time.monotonic() - started


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("--runs", type=int, default=10)
    args = p.parse_args()
    if args.runs < 1:
        p.error("--runs takes a count of 1 or more")
    figures = {"movetime": [], "stop": []}
    engine = uci.Engine(args.engine)
    try:
        engine.handshake()
        for _ in range(args.runs):
            figures["movetime"].append(movetime(engine))
            figures["stop"].append(stop_latency(engine))
        engine.close()
    except uci.Failure as failure:
        print(f"the engine failed: {failure}")
        return 1
    finally:
        engine.kill()
    bounds = {
        "movetime": (f"go movetime {MOVETIME_MS}", uci.MOVETIME_EARLIEST, MOVETIME_MS / 1000 + uci.STOP_LATENCY),
        "stop": ("stop to bestmove", 0.0, uci.STOP_LATENCY),
    }
    within = True
    for name, (what, low, high) in bounds.items():
        values = figures[name]
        ok = low <= min(values) and max(values) <= high
        within = within and ok
        print(f"{what}: median {statistics.median(values) * 1000:.1f} ms, fastest {min(values) * 1000:.1f} ms,"
              f" slowest {max(values) * 1000:.1f} ms ({'within' if ok else 'OUTSIDE'}"
              f" {low * 1000:.0f}..{high * 1000:.0f} ms)")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
