#!/usr/bin/env python3
"""Plays Tarvold against Fairy-Max (or Stockfish) under Debian's xboard,
headless under Xvfb, and checks how every game ended. Tarvold plays as an
xboard engine, or with --uci as a UCI engine behind polyglot, the adapter
Debian's xboard uses for UCI engines.

xboard runs in match mode with its claim testing on and mate detection left
to the engines, so a wrong result claim, an illegal move or a lost flag by
Tarvold forfeits the game and shows in the saved PGN. A game counts as
regular when it ends by mate, stalemate, repetition, the fifty-move rule,
insufficient material or a resignation by the peer.

With --retract, xboard runs with its window on the virtual display instead,
and xdotool plays the user: it types White's moves against Tarvold, takes
one back with Retract Move (xboard sends "remove"), plays another, and hands
the game to Two Machines mode, where Tarvold and Fairy-Max play it out.

  xboard_match.py ENGINE                 two games at a fixed depth (the test)
  xboard_match.py ENGINE --retract       the game with a take-back (a test)
  xboard_match.py ENGINE --games 20 --tc 1 --inc 1
                                         a match at a time control
  xboard_match.py ENGINE --uci           Tarvold in UCI mode, through polyglot
  xboard_match.py ENGINE --peer stockfish --peer-options "Skill Level=1"
Exit status: 0 when every game ended regularly, 1 when one did not, 77 when
xboard, Xvfb, the peer, polyglot (for --uci or a UCI peer) or xdotool (for
--retract) is not installed (the test then counts as skipped) unless the run
must cover everything (CI=true or TARVOLD_REQUIRE_ALL=1, as scripts/test.sh
sets it): a missing program is then a failure, status 1.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from xboard_gui import DebugLog, User, VirtualDisplay, engine_command, find_peers, missing_programs_status

ENGINE_NAME = "Tarvold"
PEER_NAME = "Fairy-Max"
PEER_NAMES = {"fairymax": PEER_NAME, "stockfish": "Stockfish"}
UCI_PEERS = {"stockfish"}  # run through polyglot


def needed_programs(peer, uci, retract=False):
    """xboard, its display and the peer; polyglot for a UCI engine on either
    side; xdotool for the game with a take-back."""
    return (["xboard", "Xvfb", peer] + (["polyglot"] if uci or peer in UCI_PEERS else [])
            + (["xdotool"] if retract else []))


def through_polyglot(programs, engine, log):
    """The command that runs a UCI engine as an xboard engine."""
    return f"{programs['polyglot']} -noini -ec {engine} -log true -lf {log}"


def xboard_arguments(args, programs, workdir, pgn):
    """xboard's command line for a match without a window."""
    return [programs["xboard"], "-noGUI", "-xexit", "-mg", str(args.games)] + game_arguments(args, programs, workdir,
                                                                                            pgn)


def game_arguments(args, programs, workdir, pgn):
    """The engines, the clock, the claim testing and the logs. xboard's short
    boolean flags take no value: a stray word would be read as a game file,
    and xboard then runs no match."""
    tarvold_init = "new\n" + (f"sd {args.depth}\n" if args.depth else "")
    peer_init = "new\n" + ("random\n" if args.peer_random else "") + (f"sd {args.peer_depth}\n" if args.peer_depth else "")
    first = engine_command(args.engine)
    if args.uci:
        first = through_polyglot(programs, first, os.path.join(workdir, "polyglot.log"))
    second = programs[args.peer]
    if args.peer in UCI_PEERS:
        second = through_polyglot(programs, second, os.path.join(workdir, "polyglot-peer.log"))
    command = [
        "-ponder" if args.ponder else "-xponder", "-soundProgram", "",
        "-settingsFile", os.path.join(workdir, "xboardrc"), "-saveSettingsOnExit", "false",
        "-fcp", first, "-fd", workdir, "-fn", ENGINE_NAME, "-firstInitString", tarvold_init,
        "-scp", second, "-sd", workdir, "-sn", PEER_NAMES[args.peer], "-secondInitString", peer_init,
        # Fairy-Max sometimes stops answering after "computer": it is not told.
        "-secondComputerString", "",
        "-testClaims", "true", "-checkMates", "false",
        "-sgf", pgn, "-debug", "-nameOfDebugFile", os.path.join(workdir, "xboard.debug"),
    ]
    if args.peer_options:
        command += ["-secondOptions", args.peer_options]
    if args.st:
        command += ["-st", args.st]
    else:
        command += ["-tc", args.tc, "-inc", str(args.inc)] if args.inc is not None else ["-tc", args.tc, "-mps",
                                                                                          str(args.mps)]
    return command


def read_games(text):
    """The games of a PGN text: tags, the comment that gives the termination
    and the result."""
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        if not chunk.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        movetext = "\n".join(line for line in chunk.split("\n") if not line.startswith("["))
        result = re.search(r"(1-0|0-1|1/2-1/2|\*)\s*$", movetext)
        comments = re.findall(r"\{([^}]*)\}", movetext)
        moves = re.findall(r"(?<![\w{/.+-])(?:[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=?[QRBN])?|O-O(?:-O)?)[+#]?",
                           re.sub(r"\{[^}]*\}", "", movetext))
        games.append({"tags": tags, "result": result.group(1) if result else "*",
                      "termination": comments[-1].strip() if comments else "", "plies": len(moves), "moves": moves})
    return games


IRREGULAR = re.compile(r"false|illegal|invalid|forfeit|on time|exit|crash|abort|disconnect|stalled", re.I)
REGULAR = [
    ("mate", re.compile(r"mates|checkmate", re.I)),
    ("stalemate", re.compile(r"stalemate", re.I)),
    ("repetition", re.compile(r"repetition|repeat", re.I)),
    ("fifty-move rule", re.compile(r"50.move|fifty", re.I)),
    ("insufficient material", re.compile(r"insufficient|bare king", re.I)),
]


def judge(game, peer_name=PEER_NAME):
    """(regular, description) for one game. Tarvold's draw claim reads just
    "Draw": xboard has tested it, so it stands for repetition or the rule."""
    result, why = game["result"], game["termination"]
    tags = game["tags"]
    peer_color = "White" if tags.get("White") == peer_name else "Black"
    if result == "*":
        return False, f"unfinished ({why})"
    if IRREGULAR.search(why):
        return False, why
    if re.search(r"resign", why, re.I):
        resigner_lost = result == ("0-1" if peer_color == "White" else "1-0")
        return (resigner_lost, f"{peer_name} resigns" if resigner_lost else f"{ENGINE_NAME} resigns ({why})")
    for kind, pattern in REGULAR:
        if pattern.search(why):
            decisive = kind == "mate"
            if decisive != (result != "1/2-1/2"):
                return False, f"{why} with result {result}"
            return True, kind
    if why == "Draw" and result == "1/2-1/2":
        return True, "draw claimed by " + ENGINE_NAME
    return False, why or "no termination given"


def score(games):
    """Tarvold's wins, losses and draws."""
    wins = losses = draws = 0
    for game in games:
        tarvold_white = game["tags"].get("White") == ENGINE_NAME
        if game["result"] == "1/2-1/2":
            draws += 1
        elif (game["result"] == "1-0") == tarvold_white:
            wins += 1
        elif game["result"] in ("1-0", "0-1"):
            losses += 1
    return wins, losses, draws


def run_xboard(programs, command, workdir, timeout):
    """Runs xboard's command on a display of its own, in workdir (its home
    too), with its output in xboard.out there, until it exits or timeout
    seconds have passed; returns the seconds it ran."""
    env = dict(os.environ, HOME=workdir)
    with VirtualDisplay(programs["Xvfb"]) as display:
        env["DISPLAY"] = display.name
        started = time.monotonic()
        with open(os.path.join(workdir, "xboard.out"), "w") as log:
            proc = subprocess.Popen(command, cwd=workdir, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
            try:
                proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, 15)
                proc.wait()
                print(f"xboard did not finish within {timeout} s", file=sys.stderr)
        return time.monotonic() - started


def play(args, programs):
    """Runs the match; returns the games, the PGN text and the folder kept
    for a post-mortem."""
    workdir = tempfile.mkdtemp(prefix="tarvold-xboard-")
    pgn = os.path.join(workdir, "games.pgn")
    elapsed = run_xboard(programs, xboard_arguments(args, programs, workdir, pgn), workdir, args.timeout)
    text = open(pgn, encoding="utf-8", errors="replace").read() if os.path.exists(pgn) else ""
    if args.pgn:
        with open(args.pgn, "w", encoding="utf-8") as f:
            f.write(text)
    return read_games(text), workdir, elapsed


# The user's moves as White: legal whatever Black answers. The second is
# taken back with Retract Move, together with Tarvold's reply, and the third
# is played in its place.
USER_MOVES = ["e2e4", "g1f3"]
USER_MOVE_AFTER_RETRACT = "b1c3"
EXPECTED_OPENING = ("e4", None, "Nc3")  # None: Tarvold's first reply, whatever it is
def play_retracted_game(args, programs):
    """The game with a take-back; returns the games, the folder kept for a
    post-mortem, the seconds it took and the problems seen on the way."""
    workdir = tempfile.mkdtemp(prefix="tarvold-xboard-")
    pgn = os.path.join(workdir, "games.pgn")
    env = dict(os.environ, HOME=workdir)
    problems = []
    with VirtualDisplay(programs["Xvfb"]) as display:
        env["DISPLAY"] = display.name
        command = [programs["xboard"]] + game_arguments(args, programs, workdir, pgn)
        started = time.monotonic()
        with open(os.path.join(workdir, "xboard.out"), "w") as log:
            proc = subprocess.Popen(command, cwd=workdir, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        try:
            debug = DebugLog(os.path.join(workdir, "xboard.debug"))
            debug.wait_for(r"<first : pong", "answer to Tarvold's first ping")
            user = User(programs["xdotool"], env, proc.pid)
            for text in USER_MOVES:
                user.move(text)
                debug.wait_for(r"<first : move ", f"reply by Tarvold to {text}")
            time.sleep(0.5)
            user.key("ctrl+x")  # Retract Move
            debug.wait_for(r">first : remove$", "remove sent to Tarvold")
            user.move(USER_MOVE_AFTER_RETRACT)
            debug.wait_for(r"<first : move ", f"reply by Tarvold to {USER_MOVE_AFTER_RETRACT}")
            time.sleep(0.5)
            user.key("ctrl+t")  # Two Machines
            deadline = time.monotonic() + args.timeout
            while time.monotonic() < deadline and not (os.path.exists(pgn) and read_games(open(pgn).read())):
                time.sleep(1)
        except RuntimeError as error:
            problems.append(str(error))
        finally:
            os.killpg(proc.pid, 15)
            proc.wait()
        elapsed = time.monotonic() - started
    text = open(pgn, encoding="utf-8", errors="replace").read() if os.path.exists(pgn) else ""
    if args.pgn:
        with open(args.pgn, "w", encoding="utf-8") as f:
            f.write(text)
    games = read_games(text)
    refused = [line for line in open(os.path.join(workdir, "xboard.debug"), errors="replace")
               if re.search(r"<first : (Illegal move|Error)", line)]
    problems += [f"Tarvold refused: {line.strip()}" for line in refused]
    for game in games:
        opening = tuple(game["moves"][:len(EXPECTED_OPENING)])
        if len(opening) < 3 or opening[0] != EXPECTED_OPENING[0] or opening[2] != EXPECTED_OPENING[2]:
            problems.append(f"the game opens {' '.join(opening)}, not with the move played after the retraction")
    return games, workdir, elapsed, problems


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", help="the tarvold program")
    p.add_argument("--games", type=int, default=2)
    p.add_argument("--depth", type=int, default=0, help="Tarvold's fixed search depth (SD); 0 for none")
    p.add_argument("--peer-depth", type=int, default=0, help="Fairy-Max's fixed search depth; 0 for none")
    p.add_argument("--tc", default="5", help="xboard's time control, minutes[:seconds] (default 5)")
    p.add_argument("--mps", type=int, default=40, help="moves per time control (default 40)")
    p.add_argument("--inc", type=float, help="increment in seconds per move (replaces --mps)")
    p.add_argument("--st", help="fixed time per move, minutes[:seconds] (replaces --tc)")
    p.add_argument("--peer-random", action="store_true", help="let Fairy-Max vary its play (RANDOM)")
    p.add_argument("--peer", choices=sorted(PEER_NAMES), default="fairymax", help="the opponent (default fairymax)")
    p.add_argument("--peer-options", help="engine options for the peer, as xboard's -secondOptions takes them")
    p.add_argument("--uci", action="store_true", help="run Tarvold as a UCI engine through polyglot")
    p.add_argument("--ponder", action="store_true", help="let both engines ponder")
    p.add_argument("--pgn", help="also save the games here")
    p.add_argument("--timeout", type=int, default=1800, help="seconds before the match is abandoned")
    p.add_argument("--quiet", action="store_true", help="print only the score")
    p.add_argument("--retract", action="store_true", help="one game in which the user takes a move back")
    return p.parse_args(argv)


def main(argv=None):
    args = parse_arguments(argv)
    programs, missing = find_peers(needed_programs(args.peer, args.uci, args.retract))
    if missing:
        return missing_programs_status(missing)
    if not os.access(args.engine, os.X_OK):
        print(f"{args.engine}: not an executable program", file=sys.stderr)
        return 1
    if args.retract:
        args.games = 1
        games, workdir, elapsed, problems = play_retracted_game(args, programs)
    else:
        games, workdir, elapsed = play(args, programs)
        problems = []
    if len(games) != args.games:
        problems.append(f"{len(games)} game(s) in the PGN, {args.games} expected")
    for number, game in enumerate(games, 1):
        regular, how = judge(game, PEER_NAMES[args.peer])
        if not args.quiet:
            tags = game["tags"]
            print(f"game {number}: {tags.get('White', '?')} - {tags.get('Black', '?')} {game['result']}"
                  f" after {game['plies']} plies: {game['termination']} ({'regular' if regular else 'IRREGULAR'})")
        if not regular:
            problems.append(f"game {number}: {how}")
    wins, losses, draws = score(games)
    print(f"{ENGINE_NAME} vs {PEER_NAMES[args.peer]}: +{wins} -{losses} ={draws}"
          f" ({wins + draws / 2:g}/{len(games)}) in {elapsed:.0f} s")
    if problems:
        for p in problems:
            print("problem: " + p)
        print(f"xboard's log, the PGN and its output are kept in {workdir}")
        return 1
    shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
