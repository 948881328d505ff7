"""What the end-to-end tests share for running Debian's xboard: finding the
programs, deciding whether a missing one skips the test or fails it, a
virtual X display, xboard's debug log read as it grows, and xdotool as the
user at xboard's board window."""
import os
import re
import shutil
import subprocess
import sys
import time

SKIP_STATUS = 77
GAME_DIRS = ["/usr/games", "/usr/local/games"]  # Debian puts xboard and the engines here
STEP_SECONDS = 60


def find_program(name):
    path = os.environ.get("PATH", "") + os.pathsep + os.pathsep.join(GAME_DIRS)
    return shutil.which(name, path=path)


def must_not_skip():
    """CI and the test command prove everything; a developer's run may skip."""
    return os.environ.get("CI") == "true" or os.environ.get("TARVOLD_REQUIRE_ALL") == "1"


def find_peers(names=("xboard", "Xvfb", "fairymax")):
    """The programs the match needs, or the names of those missing."""
    found = {name: find_program(name) for name in names}
    missing = [name for name, path in found.items() if path is None]
    return found, missing


def missing_programs_status(missing):
    """The exit status, and the message, of a run that lacks programs."""
    names = ", ".join(missing)
    if must_not_skip():
        print(f"FAILED: {names} not installed, and this run may not skip the end-to-end test"
              " (scripts/setup_tests.sh installs them)", file=sys.stderr)
        return 1
    print(f"skipped: {names} not installed (scripts/setup_tests.sh installs them)")
    return SKIP_STATUS


class VirtualDisplay:
    """An Xvfb server on a display number of its own choosing: xboard needs a
    display even with its GUI switched off."""

    def __init__(self, xvfb):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def engine_command(path):
    path = os.path.abspath(path)
    return f'"{path}"' if " " in path else path


# One record of xboard's debug log: the milliseconds since xboard started,
# the direction (">" to the engine, "<" from it), the engine and the text.
# xboard writes a command in pieces at times, so that one line of the file
# holds several records ("1526 >first : usermove 1526 >first : e2e4").
RECORD = re.compile(r"(\d+) ([<>])(first|second) : ")


class DebugLog:
    """xboard's debug file, read as it grows."""

    def __init__(self, path):
        self.path, self.seen = path, 0

    def lines(self):
        return open(self.path, errors="replace").read().split("\n")[:-1] if os.path.exists(self.path) else []

    def wait_for(self, pattern, what, seconds=STEP_SECONDS):
        """Waits for a line matching pattern after those seen so far."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            lines = self.lines()
            for number in range(self.seen, len(lines)):
                if re.search(pattern, lines[number]):
                    self.seen = number + 1
                    return lines[number]
            time.sleep(0.05)
        raise RuntimeError(f"xboard's log shows no {what} within {seconds} s")

    def since(self, mark):
        """The lines after the first mark lines."""
        return self.lines()[mark:]


def milliseconds(line):
    """xboard's time stamp of a log line, in milliseconds since it started."""
    found = RECORD.search(line)
    if not found:
        raise RuntimeError(f"no time stamp in xboard's log line {line!r}")
    return int(found.group(1))


class User:
    """Keys typed into xboard's board window."""

    def __init__(self, xdotool, env, pid):
        self.xdotool, self.env = xdotool, env
        self.window = self.main_window(pid)
        self.focus()

    def run(self, *words):
        return subprocess.run([self.xdotool, *words], env=self.env, capture_output=True, text=True,
                              timeout=STEP_SECONDS).stdout

    def main_window(self, pid):
        """The largest window of xboard's: the board (the others are hidden)."""
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            sizes = []
            for window in self.run("search", "--pid", str(pid), "--name", ".").split():
                size = re.search(r"Geometry: (\d+)x(\d+)", self.run("getwindowgeometry", window))
                if size:
                    sizes.append((int(size.group(1)) * int(size.group(2)), window))
            if sizes and max(sizes)[0] > 10000:
                return max(sizes)[1]
            time.sleep(0.5)
        raise RuntimeError("xboard opened no board window")

    def focus(self):
        # Other windows of xboard's (Engine Output, a hint's box) take the
        # keyboard when they open; the user's keys are for the board.
        self.run("windowfocus", self.window)

    def move(self, text):
        # Typing on the board opens xboard's move box; Return enters the move.
        self.focus()
        self.run("type", "--delay", "50", text)
        self.run("key", "Return")

    def press_in_window(self, title, key):
        """A key in a dialog of xboard's, found by its title once it shows."""
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            dialog = self.run("search", "--onlyvisible", "--name", f"^{title}$").split()
            if dialog:
                self.run("windowfocus", "--sync", dialog[0])
                self.run("key", key)
                return
            time.sleep(0.5)
        raise RuntimeError(f"xboard showed no {title} dialog")

    def key(self, *names):
        self.focus()
        for name in names:
            self.run("key", name)
