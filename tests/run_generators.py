#!/usr/bin/env python3
"""Runs GENPSQ and GENMSTATS on the PGN fixtures through the engine and
compares what each prints with the recorded output, byte for byte.

Every program (64-bit, 32-bit, Linux, Windows) is held to the same recorded
bytes, so all of them print the same tables from the same games. Only the
line ends are read alike: a Windows program writes "\\r\\n".

  run_generators.py ENGINE DATA_DIR EXPECTED_DIR
  run_generators.py ENGINE DATA_DIR EXPECTED_DIR --record

Each file NAME.COMMAND of EXPECTED_DIR is one case: "COMMAND NAME.pgn" is run
in DATA_DIR (the fixtures are named relative to it, as a user would type
them). --record writes the engine's output into those files instead; a new
case starts as an empty file, recorded from the 64-bit Linux program.
"""
import argparse
import os
import subprocess
import sys

COMMANDS = ("genpsq", "genmstats")


def read_cases(expected_dir):
    cases = []
    for name in sorted(os.listdir(expected_dir)):
        stem, _, command = name.rpartition(".")
        if command in COMMANDS:
            cases.append((f"{command} {stem}.pgn", os.path.join(expected_dir, name)))
    return cases


def run_cases(engine, data_dir, commands):
    """The output of each command. In xboard mode the engine writes no
    prompt; a PING after each command marks where its output ends."""
    lines = ["xboard", "ping 0"]
    for number, command in enumerate(commands, 1):
        lines += [command, f"ping {number}"]
    run = subprocess.run([engine], input="".join(line + "\n" for line in lines + ["quit"]).encode(),
                         capture_output=True, cwd=data_dir, timeout=600)
    out = run.stdout.replace(b"\r\n", b"\n")
    outputs, problems = [], []
    start = out.find(b"pong 0\n")
    if start < 0:
        return [], [f"no answer to the first ping; standard output {out[:200]!r}"]
    start += len(b"pong 0\n")
    for number in range(1, len(commands) + 1):
        mark = f"pong {number}\n".encode()
        end = out.find(mark, start)
        if end < 0:
            problems.append(f"{commands[number - 1]}: no answer to the ping after it")
            break
        outputs.append(out[start:end])
        start = end + len(mark)
    err = run.stderr.replace(b"\r\n", b"\n")
    if run.returncode != 0 or err:
        problems.append(f"exit status {run.returncode}, standard error {err.decode(errors='replace')!r}")
    return outputs, problems


def first_difference(expected, got):
    want, have = expected.split(b"\n"), got.split(b"\n")
    for number, (a, b) in enumerate(zip(want, have), 1):
        if a != b:
            return f"line {number}: expected {a.decode()!r}, got {b.decode()!r}"
    return f"expected {len(want) - 1} line(s), got {len(have) - 1}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("engine")
    parser.add_argument("data_dir")
    parser.add_argument("expected_dir")
    parser.add_argument("--record", action="store_true", help="write the output into the expected files")
    args = parser.parse_args()

    cases = read_cases(args.expected_dir)
    if not cases:
        sys.exit(f"{args.expected_dir}: no recorded cases")
    engine = os.path.abspath(args.engine)
    outputs, problems = run_cases(engine, args.data_dir, [command for command, _ in cases])
    for (command, path), output in zip(cases, outputs):
        if args.record:
            with open(path, "wb") as f:
                f.write(output)
            continue
        with open(path, "rb") as f:
            expected = f.read()
        if output != expected:
            problems.append(f"{command}: differs from {os.path.basename(path)}, {first_difference(expected, output)}")
    if problems:
        print(f"{engine}: {len(problems)} problem(s)")
        for p in problems:
            print("  " + p)
        sys.exit(1)
    print(f"{len(cases)} case(s), {'recorded' if args.record else 'all as recorded'}")


if __name__ == "__main__":
    main()
