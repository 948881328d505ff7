#!/usr/bin/env python3
"""Items of xboard's Mode and Engine menus with Tarvold as xboard's engine:
xboard's window on a virtual display (Xvfb), xdotool as the user pressing
the items' keys, and xboard's debug log as the record of what xboard sent
and what Tarvold answered.

  xboard_engine_menu.py ENGINE analysis   Mode > Analysis Mode: thinking lines,
                                          again after a move on the board and
                                          after stepping back; Edit Game
                                          leaves it; no move is ever played
  xboard_engine_menu.py ENGINE move-now   Engine > Move Now during a think of
                                          30 s a move: the move comes within
                                          half a second, and xboard takes it
  xboard_engine_menu.py ENGINE pause      Mode > Pause during the engine's
                                          think: no thinking and no move until
                                          Pause again resumes
  xboard_engine_menu.py ENGINE hint       Engine > Hint after the engine's
                                          move: "Hint: " and a move
  xboard_engine_menu.py ENGINE settings   Engine > Engine #1 Settings: xboard
                                          accepted the option feature, the
                                          dialog's Clear Hash button sends
                                          "option Clear Hash", and the engine
                                          plays on

Exit status: 0 when the log shows what each step asks, 1 when it does not,
77 when xboard, Xvfb or xdotool is not installed (the test then counts as
skipped) unless the run must cover everything (CI=true or
TARVOLD_REQUIRE_ALL=1): a missing program is then a failure, status 1.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from xboard_gui import DebugLog, User, VirtualDisplay, engine_command, find_peers, milliseconds, \
    missing_programs_status

# A thinking line as xboard reads it: depth, score (a mate as 100000 + N
# or -100000 - N), centiseconds, nodes, then the line.
THINKING = r"<first : +\d+ +-?\d+ +\d+ +\d+ +\S"
HEADER = r"<first : [wb]:\d+:\d+$"
ENGINE_MOVE = r"<first : move [a-h][1-8][a-h][1-8][qrbn]?$"
MOVE_NOW_LIMIT_MS = 500
PAUSE_SECONDS = 3
PAUSE_IN_FLIGHT_MS = 250
THINK_BEFORE_MOVE_NOW_SECONDS = 2


class XboardWithEngine:
    """xboard with Tarvold as its first engine, its window on a display of
    its own; the user is there once Tarvold has answered xboard's first
    ping."""

    def __init__(self, engine, programs, time_control):
        self.programs = programs
        self.workdir = tempfile.mkdtemp(prefix="tarvold-xboard-")
        self.display = VirtualDisplay(programs["Xvfb"])
        env = dict(os.environ, HOME=self.workdir, DISPLAY=self.display.name)
        debug = os.path.join(self.workdir, "xboard.debug")
        command = [programs["xboard"], "-xponder", "-soundProgram", "",
                   "-settingsFile", os.path.join(self.workdir, "xboardrc"), "-saveSettingsOnExit", "false",
                   "-fcp", engine_command(engine), "-fd", self.workdir,
                   "-debug", "-nameOfDebugFile", debug] + time_control
        with open(os.path.join(self.workdir, "xboard.out"), "w") as out:
            self.proc = subprocess.Popen(command, cwd=self.workdir, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self.env = env
        self.log = DebugLog(debug)
        self.user = None

    def wait_until_ready(self):
        self.log.wait_for(r"<first : pong", "answer to Tarvold's first ping")
        self.user = User(self.programs["xdotool"], self.env, self.proc.pid)

    def close(self):
        os.killpg(self.proc.pid, 15)
        self.proc.wait()
        self.display.stop()


def engine_complaints(lines):
    """Refusals and errors Tarvold sent, and games xboard ended (GameEnds
    with a reason: the one at start-up has none)."""
    return [line.strip() for line in lines
            if re.search(r"<first : (Illegal move|Error|tellusererror)|GameEnds\(\d+, (?!\(null\))", line)]


def check_analysis(x):
    log, user = x.log, x.user
    user.key("ctrl+a")
    log.wait_for(r">first : analyze$", "analyze sent to Tarvold")
    log.wait_for(THINKING, "thinking line in analysis")
    user.move("e2e4")
    log.wait_for(r">first : e2e4$", "e2e4 sent to Tarvold")
    log.wait_for(r"<first : b:1:0$", "analysis of the position after e2e4")
    log.wait_for(THINKING, "thinking line after e2e4")
    user.key("alt+Left")  # Edit > Backward
    log.wait_for(r">first : undo$", "undo sent to Tarvold")
    log.wait_for(r"<first : w:1:0$", "analysis of the position before e2e4")
    log.wait_for(THINKING, "thinking line after the take-back")
    user.key("ctrl+e")  # Edit Game leaves analysis
    log.wait_for(r">first : exit$", "exit sent to Tarvold")
    after_exit = log.seen
    time.sleep(1)
    problems = [f"Tarvold played a move in analysis: {line.strip()}" for line in log.lines()
                if re.search(ENGINE_MOVE, line)]
    problems += [f"Tarvold thought on after exit: {line.strip()}" for line in log.since(after_exit)
                 if re.search(HEADER, line) or re.search(THINKING, line)]
    return problems + engine_complaints(log.lines())


def check_move_now(x):
    log, user = x.log, x.user
    problems = []
    # The user's moves as White, each legal whatever Black has answered.
    for text in ("e2e4", "d2d4"):
        user.move(text)
        sent = log.wait_for(rf">first : {text}$", f"{text} sent to Tarvold")
        log.wait_for(THINKING, f"thinking line after {text}")
        time.sleep(THINK_BEFORE_MOVE_NOW_SECONDS)
        user.key("ctrl+m")
        asked = log.wait_for(r">first : \?$", "? sent to Tarvold")
        moved = log.wait_for(ENGINE_MOVE, f"Tarvold's move after {text}")
        delay = milliseconds(moved) - milliseconds(asked)
        thought = milliseconds(asked) - milliseconds(sent)
        print(f"after {text}: ? after {thought} ms of thought, answered in {delay} ms: {moved.split(': ')[-1]}")
        if delay > MOVE_NOW_LIMIT_MS:
            problems.append(f"Move Now after {text} answered in {delay} ms")
    time.sleep(1)
    return problems + engine_complaints(log.lines())


def check_pause(x):
    log, user = x.log, x.user
    user.move("e2e4")
    log.wait_for(r">first : e2e4$", "e2e4 sent to Tarvold")
    log.wait_for(THINKING, "thinking line after e2e4")
    user.key("Pause")
    pause_sent = milliseconds(log.wait_for(r">first : pause$", "pause sent to Tarvold"))
    paused = log.seen
    time.sleep(PAUSE_SECONDS)
    # A line the engine wrote before it read pause may still cross it on the
    # pipe; a loaded machine widens that window.
    problems = [f"Tarvold went on while paused: {line.strip()}" for line in log.since(paused)
                if (re.search(HEADER, line) or re.search(THINKING, line) or re.search(ENGINE_MOVE, line))
                and milliseconds(line) - pause_sent > PAUSE_IN_FLIGHT_MS]
    user.key("Pause")
    log.wait_for(r">first : resume$", "resume sent to Tarvold")
    log.wait_for(r"<first : b:1:0$", "thinking again after resume")
    log.wait_for(THINKING, "thinking line after resume")
    user.key("ctrl+m")
    log.wait_for(r">first : \?$", "? sent to Tarvold")
    log.wait_for(ENGINE_MOVE, "Tarvold's move after resume", seconds=5)
    time.sleep(1)
    return problems + engine_complaints(log.lines())


# Engine > Hint has no key of its own: the menu opens with Alt+N, on its
# first item, and Hint is the seventh.
HINT_KEYS = ["alt+n"] + ["Down"] * 6 + ["Return"]


def check_hint(x):
    log, user = x.log, x.user
    user.move("e2e4")
    log.wait_for(ENGINE_MOVE, "Tarvold's reply to e2e4")
    time.sleep(0.5)
    user.key(*HINT_KEYS)
    log.wait_for(r">first : hint$", "hint sent to Tarvold")
    hint = log.wait_for(r"<first : Hint: ", "Tarvold's hint", seconds=5)
    problems = [] if re.search(r"<first : Hint: [a-h][1-8][a-h][1-8][qrbn]?$", hint) else [f"hint {hint.strip()}"]
    return problems + engine_complaints(log.lines())


# Engine > Engine #1 Settings is the menu's fourth item.
ENGINE_SETTINGS_KEYS = ["alt+n"] + ["Down"] * 3 + ["Return"]


def check_settings(x):
    log, user = x.log, x.user
    offered = log.lines()
    problems = [] if any(re.search(r">first : accepted option$", line) for line in offered) else [
        "xboard did not accept the option feature"]
    problems += [line.strip() for line in offered if re.search(r">first : rejected option", line)]
    user.key(*ENGINE_SETTINGS_KEYS)
    # The dialog's only option is the button, which has the keyboard when
    # the dialog opens.
    user.press_in_window("Engine Settings", "space")
    log.wait_for(r">first : option Clear Hash$", "option Clear Hash sent to Tarvold")
    user.press_in_window("Engine Settings", "Escape")  # Cancel closes the dialog
    user.move("e2e4")
    log.wait_for(ENGINE_MOVE, "Tarvold's reply to e2e4 after Clear Hash")
    time.sleep(0.5)
    return problems + engine_complaints(log.lines())


CHECKS = {
    "analysis": (check_analysis, ["-tc", "5"]),
    "move-now": (check_move_now, ["-st", "0:30"]),
    "pause": (check_pause, ["-st", "0:30"]),
    "hint": (check_hint, ["-st", "0:01"]),
    "settings": (check_settings, ["-st", "0:01"]),
}


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", help="the tarvold program")
    p.add_argument("check", choices=sorted(CHECKS))
    args = p.parse_args(argv)
    programs, missing = find_peers(("xboard", "Xvfb", "xdotool"))
    if missing:
        return missing_programs_status(missing)
    check, time_control = CHECKS[args.check]
    x = XboardWithEngine(args.engine, programs, time_control)
    try:
        x.wait_until_ready()
        problems = check(x)
    except RuntimeError as error:
        problems = [str(error)]
    finally:
        x.close()
    if problems:
        for problem in problems:
            print("problem: " + problem)
        print(f"xboard's log and output are kept in {x.workdir}")
        return 1
    print(f"{args.check}: as expected")
    shutil.rmtree(x.workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
