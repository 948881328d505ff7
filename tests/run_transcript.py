#!/usr/bin/env python3
"""Drives the engine through standard input the way an interface does and
compares what it writes with a transcript.

A transcript is a text file of lines:
  > text     a line sent to the engine's standard input
  text       a line expected on standard output
  ! text     a line expected on standard error
  ~ regex    a standard-output line that must match the regular expression
  !~ regex   the same for standard error
  # text     a comment
  %raw       (first line) compare standard output as written, prompts and
             banner included; otherwise the banner is dropped and the "> "
             prompts are taken off the starts of lines
All input is sent at once and the input is then closed; the engine must
stop by itself (QUIT or the end of the input).
"""
import re
import subprocess
import sys

BANNER_LINES = 4
PROMPT = "> "


def parse(path):
    sent, out, err, raw = [], [], [], False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            if line == "%raw" and number == 1:
                raw = True
            elif line.startswith("#") or line == "":
                continue
            elif line.startswith("> "):
                sent.append(line[2:])
            elif line == ">":
                sent.append("")
            elif line.startswith("!~ "):
                err.append(("re", line[3:], number))
            elif line.startswith("! "):
                err.append(("eq", line[2:], number))
            elif line == "!":
                err.append(("eq", "", number))
            elif line.startswith("~ "):
                out.append(("re", line[2:], number))
            elif line.startswith("\\"):
                out.append(("eq", line[1:], number))
            else:
                out.append(("eq", line, number))
    return sent, out, err, raw


def clean_stdout(text, raw):
    lines = text.split("\n")
    if raw:
        return lines[:-1] if lines and lines[-1] == "" else lines
    if lines and lines[0].startswith("Tarvold the Chess Engine"):
        lines = lines[BANNER_LINES:]
    cleaned = []
    for line in lines:
        while line.startswith(PROMPT):
            line = line[len(PROMPT):]
        cleaned.append(line)
    while cleaned and cleaned[-1] == "":
        cleaned.pop()
    return cleaned


def compare(kind, expected, actual):
    problems = []
    for i, (how, want, number) in enumerate(expected):
        got = actual[i] if i < len(actual) else None
        ok = got is not None and (got == want if how == "eq" else re.fullmatch(want, got) is not None)
        if not ok:
            problems.append(f"line {number}: {kind} expected {want!r}, got {got!r}")
    if len(actual) > len(expected):
        problems.append(f"{kind}: {len(actual) - len(expected)} unexpected line(s), first {actual[len(expected)]!r}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: run_transcript.py ENGINE TRANSCRIPT")
    engine, path = sys.argv[1], sys.argv[2]
    sent, out, err, raw = parse(path)
    run = subprocess.run([engine], input="".join(s + "\n" for s in sent), capture_output=True,
                         text=True, timeout=600)
    stdout = clean_stdout(run.stdout.replace("\r\n", "\n"), raw)
    stderr = run.stderr.replace("\r\n", "\n").split("\n")
    if stderr and stderr[-1] == "":
        stderr.pop()
    problems = compare("stdout", out, stdout) + compare("stderr", err, stderr)
    if run.returncode != 0:
        problems.append(f"exit status {run.returncode}")
    if problems:
        print(f"{path}: {len(problems)} problem(s)")
        for p in problems[:20]:
            print("  " + p)
        print("--- standard output ---\n" + "\n".join(stdout))
        print("--- standard error ---\n" + "\n".join(stderr))
        sys.exit(1)


if __name__ == "__main__":
    main()
