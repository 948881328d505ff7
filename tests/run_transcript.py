#!/usr/bin/env python3
"""Drives the engine through standard input the way an interface does and
compares what it writes with a transcript.

A transcript is a text file of lines:
  > text     a line sent to the engine's standard input
  >= expr    a line sent to the engine, given as a Python string expression
             (for lines too long to write out: ">= 'x' * 5000")
  text       a line expected on standard output
  ! text     a line expected on standard error
  ~ regex    a standard-output line that must match the regular expression
  !~ regex   the same for standard error
  # text     a comment
  %raw       (first line) compare standard output as written, prompts and
             banner included; otherwise the banner is dropped and the "> "
             prompts are taken off the starts of lines
  ...        any number of standard-output lines (as few as let the next
             expected line match)
  ~* regex   the same, but each of those lines must match the regular
             expression
  %wait regex  hold back the input that follows until a standard-output
             line matching the regular expression has appeared (the engine
             moves only while no input is waiting, and a waiting command
             stops a long one such as PERFT); not an expected line
  %wait! regex  the same for a standard-error line
Without %wait all input is sent at once; in either case the input is then
closed and the engine must stop by itself (QUIT or the end of the input).
"""
import re
import subprocess
import sys
import threading
import time

WAIT_SECONDS = 120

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
            elif line == "...":
                out.append(("any", "", number))
            elif line.startswith("~* "):
                out.append(("any_re", line[3:], number))
            elif line.startswith("%wait "):
                sent.append(("out", line[len("%wait "):], number))
            elif line.startswith("%wait! "):
                sent.append(("err", line[len("%wait! "):], number))
            elif line.startswith(">= "):
                sent.append(str(eval(line[3:], {"__builtins__": {}})))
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


def strip_prompts(line):
    while line.startswith(PROMPT):
        line = line[len(PROMPT):]
    return line


def run_paced(engine, sent):
    """Sends the input piece by piece, waiting for the lines %wait names."""
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    chunks = {"out": [], "err": []}

    def drain(stream, key):
        for data in iter(lambda: stream.read1(4096), b""):
            chunks[key].append(data)

    readers = [threading.Thread(target=drain, args=(proc.stdout, "out"), daemon=True),
               threading.Thread(target=drain, args=(proc.stderr, "err"), daemon=True)]
    for r in readers:
        r.start()
    problems, seen = [], {"out": 0, "err": 0}
    for item in sent:
        if isinstance(item, str):
            proc.stdin.write((item + "\n").encode())
            proc.stdin.flush()
            continue
        stream, pattern, number = item
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            lines = b"".join(chunks[stream]).decode(errors="replace").replace("\r\n", "\n").split("\n")[:-1]
            found = next((i for i in range(seen[stream], len(lines))
                          if re.fullmatch(pattern, strip_prompts(lines[i]))), None)
            if found is not None:
                seen[stream] = found + 1
                break
            if proc.poll() is not None or time.monotonic() > deadline:
                what = "error" if stream == "err" else "output"
                problems.append(f"line {number}: no {what} line matched {pattern!r}")
                break
            time.sleep(0.02)
        if problems:
            break
    try:
        proc.stdin.close()
    except BrokenPipeError:
        pass
    proc.wait(timeout=600)
    for r in readers:
        r.join()
    text = {k: b"".join(v).decode(errors="replace") for k, v in chunks.items()}
    return text["out"], text["err"], proc.returncode, problems


def matches(how, want, got):
    return got is not None and (got == want if how == "eq" else re.fullmatch(want, got) is not None)


def compare(kind, expected, actual):
    problems = []
    i = 0
    for n, (how, want, number) in enumerate(expected):
        if how in ("any", "any_re"):
            following = expected[n + 1] if n + 1 < len(expected) else None
            while i < len(actual) and not (following and matches(following[0], following[1], actual[i])):
                if how == "any_re" and not re.fullmatch(want, actual[i]):
                    break
                i += 1
            continue
        got = actual[i] if i < len(actual) else None
        if not matches(how, want, got):
            problems.append(f"line {number}: {kind} expected {want!r}, got {got!r}")
        i += 1
    if len(actual) > i:
        problems.append(f"{kind}: {len(actual) - i} unexpected line(s), first {actual[i]!r}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: run_transcript.py ENGINE TRANSCRIPT")
    engine, path = sys.argv[1], sys.argv[2]
    sent, out, err, raw = parse(path)
    if all(isinstance(item, str) for item in sent):
        run = subprocess.run([engine], input="".join(s + "\n" for s in sent), capture_output=True,
                             text=True, timeout=600)
        raw_out, raw_err, status, problems = run.stdout, run.stderr, run.returncode, []
    else:
        raw_out, raw_err, status, problems = run_paced(engine, sent)
    stdout = clean_stdout(raw_out.replace("\r\n", "\n"), raw)
    stderr = raw_err.replace("\r\n", "\n").split("\n")
    if stderr and stderr[-1] == "":
        stderr.pop()
    problems += compare("stdout", out, stdout) + compare("stderr", err, stderr)
    if status != 0:
        problems.append(f"exit status {status}")
    if problems:
        print(f"{path}: {len(problems)} problem(s)")
        for p in problems[:20]:
            print("  " + p)
        print("--- standard output ---\n" + "\n".join(stdout))
        print("--- standard error ---\n" + "\n".join(stderr))
        sys.exit(1)


if __name__ == "__main__":
    main()
