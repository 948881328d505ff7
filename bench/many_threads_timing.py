#!/usr/bin/env python3
"""How long a short movetime takes on many threads under UCI: "go movetime
100" on 64 threads (bound 160 ms) and "go movetime 50" on 256 threads, from
the go to the bestmove. Starting a search must cost the threads no more than
waking them. Prints the median and the slowest of each; exit status 1 when
the slowest 64-thread search passes its bound. Run it on a quiet machine.
Not part of the test run.

  bench/many_threads_timing.py build/tarvold [--runs N]
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import uci_conformance as uci  # noqa: E402

CASES = [(64, 100, 0.160), (256, 50, None)]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine")
    p.add_argument("--runs", type=int, default=10)
    args = p.parse_args()
    if args.runs < 1:
        p.error("--runs takes a count of 1 or more")
    within = True
    for threads, movetime, bound in CASES:
        engine = uci.Engine(args.engine)
        try:
            engine.handshake()
            engine.send(f"setoption name Threads value {threads}")
            engine.send("isready")
            engine.expect(r"readyok", 30, "readyok")
            times = []
            for _ in range(args.runs):
                engine.send("position startpos moves d2d4 g8f6 c2c4")
                _, _, _, elapsed = uci.search(engine, f"go movetime {movetime}", 30)
                times.append(elapsed)
            engine.close()
        except uci.Failure as failure:
            print(f"the engine failed: {failure}")
            return 1
        finally:
            engine.kill()
        ok = bound is None or max(times) <= bound
        within = within and ok
        limit = f" ({'within' if ok else 'OUTSIDE'} {bound * 1000:.0f} ms)" if bound else ""
        print(f"{threads} threads, go movetime {movetime}: median {statistics.median(times) * 1000:.1f} ms,"
              f" slowest {max(times) * 1000:.1f} ms{limit}")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
