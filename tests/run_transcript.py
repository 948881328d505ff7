#!/usr/bin/env python3
"""Drives the engine through standard input the way an interface does and
compares what it writes with a transcript.

A transcript is a text file of lines:
  > text     a line sent to the engine's standard input
  text       a line expected on standard output
  \\text      the same, for a text that is empty or starts with a marker
  ! text     a line expected on standard error
  ~ regex    a standard-output line that must match the regular expression
  !~ regex   the same for standard error
  # text     a comment
  %raw       (first line) compare standard output as written, prompts and
             banner included; otherwise the banner is dropped and the "> "
             prompts are taken off the starts of lines
  %ignore regex
             standard-output lines matching the regular expression are left
             out of the comparison (thinking output, say)
  %wait      keep the input open and send nothing more until every
             standard-output line expected so far has arrived
Without %wait all input is sent at once and the input is then closed; the
engine must stop by itself (QUIT or the end of the input). An engine reads
waiting input before it moves, so a reply that the engine writes while it is
idle and on move needs %wait: the input stays open until the reply is there.
"""
import re
import subprocess
import sys
import threading
import time

BANNER_LINES = 4
PROMPT = "> "
WAIT_SECONDS = 120
RUN_SECONDS = 600


class Transcript:
    def __init__(self):
        self.chunks = [[]]     # input lines, split at each %wait
        self.waits = []        # stdout lines expected before each %wait
        self.out, self.err = [], []
        self.ignored = []
        self.raw = False


def parse(path):
    t = Transcript()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            if line == "%raw" and number == 1:
                t.raw = True
            elif line.startswith("%ignore "):
                t.ignored.append(re.compile(line[len("%ignore "):]))
            elif line == "%wait":
                t.waits.append((len(t.out), number))
                t.chunks.append([])
            elif line.startswith("#") or line == "":
                continue
            elif line.startswith("> "):
                t.chunks[-1].append(line[2:])
            elif line == ">":
                t.chunks[-1].append("")
            elif line.startswith("!~ "):
                t.err.append(("re", line[3:], number))
            elif line.startswith("! "):
                t.err.append(("eq", line[2:], number))
            elif line == "!":
                t.err.append(("eq", "", number))
            elif line.startswith("~ "):
                t.out.append(("re", line[2:], number))
            elif line.startswith("\\"):
                t.out.append(("eq", line[1:], number))
            else:
                t.out.append(("eq", line, number))
    return t


def clean_stdout(text, raw, ignored=(), complete=True):
    """The standard-output lines as the transcript compares them. With
    complete false the text is still arriving: only whole lines count and
    trailing empty lines are kept."""
    lines = text.split("\n")
    if lines and lines[-1] == "" or not complete:
        lines.pop()
    if not raw:
        if lines and lines[0].startswith("Tarvold the Chess Engine"):
            lines = lines[BANNER_LINES:]
        cleaned = []
        for line in lines:
            while line.startswith(PROMPT):
                line = line[len(PROMPT):]
            cleaned.append(line)
        lines = cleaned
    lines = [line for line in lines if not any(r.fullmatch(line) for r in ignored)]
    if complete and not raw:
        while lines and lines[-1] == "":
            lines.pop()
    return lines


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


class Collector:
    """Reads one output stream of the engine on a thread of its own."""

    def __init__(self, stream):
        self.parts = []
        self.closed = False
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self.read, args=(stream,), daemon=True)
        self.thread.start()

    def read(self, stream):
        while True:
            data = stream.read1(65536)
            with self.changed:
                self.parts.append(data)
                self.closed = not data
                self.changed.notify_all()
            if not data:
                return

    def text(self):
        with self.changed:
            return b"".join(self.parts).decode("utf-8", "replace").replace("\r\n", "\n")

    def wait_until(self, ready, seconds):
        deadline = time.monotonic() + seconds
        with self.changed:
            while True:
                text = b"".join(self.parts).decode("utf-8", "replace").replace("\r\n", "\n")
                if ready(text) or self.closed:
                    return ready(text)
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)


def run(engine, t):
    """Sends the input chunk by chunk, waiting where the transcript says;
    returns standard output, standard error, exit status and problems."""
    problems = []
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = Collector(proc.stdout), Collector(proc.stderr)
    try:
        for i, chunk in enumerate(t.chunks):
            if chunk:
                proc.stdin.write("".join(s + "\n" for s in chunk).encode())
                proc.stdin.flush()
            if i < len(t.waits):
                count, number = t.waits[i]
                arrived = out.wait_until(
                    lambda text: len(clean_stdout(text, t.raw, t.ignored, complete=False)) >= count, WAIT_SECONDS)
                if not arrived:
                    problems.append(f"line {number}: %wait: {count} standard-output line(s) did not arrive")
                    break
    except BrokenPipeError:
        pass
    try:
        proc.stdin.close()
    except BrokenPipeError:
        pass
    try:
        proc.wait(timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        problems.append(f"the engine did not stop within {RUN_SECONDS} seconds")
    out.thread.join()
    err.thread.join()
    return out.text(), err.text(), proc.returncode, problems


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: run_transcript.py ENGINE TRANSCRIPT")
    engine, path = sys.argv[1], sys.argv[2]
    t = parse(path)
    stdout_text, stderr_text, status, problems = run(engine, t)
    stdout = clean_stdout(stdout_text, t.raw, t.ignored)
    stderr = stderr_text.split("\n")
    if stderr and stderr[-1] == "":
        stderr.pop()
    problems += compare("stdout", t.out, stdout) + compare("stderr", t.err, stderr)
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
