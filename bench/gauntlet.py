#!/usr/bin/env python3
"""A gauntlet: Tarvold in UCI mode against one or more peers, played by this
script with the clocks kept to the millisecond. Not part of the test run.

  bench/gauntlet.py build/tarvold --peer phalanx --peer gnuchess --peer toga2 --peer glaurung
  bench/gauntlet.py build/tarvold --option "Selective Search=true" --peer stockfish \\
      --peer-option "Skill Level=5" --tc 10+0.1 --games 100 --jobs 2 --pgn games.pgn
  bench/gauntlet.py build/tarvold --peer old/tarvold --peer-name Tarvold-old --peer fairymax
  bench/gauntlet.py build/tarvold --peer /usr/local/bin/myengine --peer-protocol xboard

Peers are named shortly (stockfish, toga2, glaurung, ethereal, gnuchess over
UCI; phalanx, hoichess, sjeng, fairymax over CECP v2; gnuchess's xboard mode
announces no features over a pipe, its UCI mode is used) or given as a
program with --peer-protocol uci|xboard (uci when not said); a peer's
--peer-option NAME=VALUE, --peer-protocol and --peer-name follow its --peer.
UCI engines get setoption, "position fen ... moves ..." and "go wtime ...
btime ... winc ... binc ..."; xboard engines get xboard, protover 2 (their
features are answered accepted or rejected), new, force, setboard (or edit
mode where they have no setboard), level (0 or the moves of a period, the
base, the increment), post off (nopost), easy, option NAME=VALUE, and before
each of their moves time and otim in centiseconds, then usermove (or the
bare move) or go. Each side's clock counts the time from the last line sent
to the move; a move that takes more than the clock holds (and --margin
milliseconds more, 0 unless told) loses on time, and an engine silent past
its clock and five seconds more has hung.

Stockfish, in a process of its own, referees: it lists the legal moves and
tells check, and the script ends the games by mate, stalemate, repetition,
the fifty-move rule and material that cannot mate (a knight or a bishop, or
bishops all on one colour of square). An xboard engine's resignation
("resign", or a result claiming its own loss) ends the game; any other
result it claims must be what the referee finds in the position at hand or
the one before it, or the claim is false and loses. A peer that crashes,
hangs or refuses a legal move is reported, and that game is not counted;
Tarvold's crash or silence loses.

The openings (bench/openings50.fen by default) are played in turn, each once
with each colour; --games is per peer (default twice the openings). Games
run --jobs side by side, one engine thinking at a time in each. For each
peer it prints Tarvold's W/L/D, score, Elo difference with its 95% margin,
the time losses, illegal moves and false claims of each side, and the games
not counted. Exit status 1 when Tarvold lost on time, moved illegally or
crashed, 0 otherwise.
"""
import argparse
import os
import queue
import re
import shlex
import shutil
import subprocess
import sys
import threading
import time
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
import smp_match  # noqa: E402
import uci_clock_match  # noqa: E402
from uci_clock_match import Referee, TimeControl  # noqa: E402

GRACE = 5.0     # seconds past an empty clock before a silent engine has hung
START = 10.0    # seconds for an engine to start and finish its handshake
MOVE = re.compile(r"[a-h][1-8][a-h][1-8][qrbn]?")
DEFAULT_OPENINGS = os.path.join(HERE, "openings50.fen")

# name: (command, protocol)
KNOWN_PEERS = {
    "stockfish": ("/usr/games/stockfish", "uci"),
    "toga2": ("/usr/games/toga2", "uci"),
    "glaurung": ("/usr/games/glaurung", "uci"),
    "ethereal": ("/usr/games/ethereal-chess", "uci"),
    "gnuchess": ("/usr/games/gnuchess -u", "uci"),
    # Without -l- Phalanx writes what it learns to its learning file.
    "phalanx": ("/usr/games/phalanx -l-", "xboard"),
    "hoichess": ("/usr/games/hoichess", "xboard"),
    "sjeng": ("/usr/games/sjeng", "xboard"),
    "fairymax": ("/usr/games/fairymax", "xboard"),
}

# Options a named peer starts with, before any --peer-option: a match is one
# thread against one, and Glaurung would otherwise search on most of the
# machine's processors (Threads defaults to the cores less one).
KNOWN_PEER_OPTIONS = {
    "glaurung": [("Threads", "1")],
}


def dead_material(fen):
    """Neither side can mate whatever it plays: kings alone, with one knight
    or bishop, or with bishops all on squares of one colour."""
    pieces, squares = [], []
    for rank_index, row in enumerate(fen.split()[0].split("/")):
        file = 0
        for char in row:
            if char.isdigit():
                file += int(char)
                continue
            if char not in "kK":
                pieces.append(char.upper())
                squares.append((file + rank_index) % 2)
            file += 1
    if len(pieces) <= 1:
        return all(piece in "NB" for piece in pieces)
    return all(piece == "B" for piece in pieces) and len(set(squares)) == 1


def game_over(fen, in_check, legal, seen):
    """(result, why) for White's point of view, or None while the game goes on."""
    over = uci_clock_match.game_over(fen, in_check, legal, seen)
    if over is None and legal and dead_material(fen):
        return "1/2-1/2", "insufficient material"
    return over


class PeerError(Exception):
    """The peer did something that leaves the game without a fair result."""


class Process:
    """An engine as a process: lines sent, lines read with a deadline."""

    def __init__(self, command):
        self.command = command
        self.proc = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0, start_new_session=True)
        self.lines = queue.Queue()
        self.ended = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in iter(self.proc.stdout.readline, b""):
            self.lines.put(raw.decode(errors="replace").rstrip("\r\n"))
        self.lines.put(None)

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def read(self, timeout):
        """The next line; None when none came in time or the output ended
        (then self.ended)."""
        if self.ended:
            return None
        try:
            line = self.lines.get(timeout=max(0.0, timeout))
        except queue.Empty:
            return None
        if line is None:
            self.ended = True
        return line

    def expect(self, pattern, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            line = self.read(deadline - time.monotonic())
            if line is None:
                raise PeerError(f"{'ended' if self.ended else 'no ' + what + f' within {timeout:g} s'}"
                                f" ({self.command})")
            if re.fullmatch(pattern, line.strip()):
                return line

    def close(self, quit_line="quit"):
        self.send(quit_line)
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()


class UciPlayer:
    def __init__(self, command, options):
        self.process = Process(command)
        self.process.send("uci")
        self.process.expect(r"uciok", START, "uciok")
        for name, value in options:
            self.process.send(f"setoption name {name} value {value}")
        self.process.send("ucinewgame")
        self.process.send("isready")
        self.process.expect(r"readyok", START, "readyok")

    def play(self, opening, moves, tc, clocks, made, side):
        """(move or None, milliseconds, claim or None): None for the move when
        none came while the clock and the grace lasted."""
        self.process.send(f"position fen {opening}" + (" moves " + " ".join(moves) if moves else ""))
        started = time.monotonic()
        self.process.send(tc.go(clocks, made[side]))
        deadline = started + clocks[side] / 1000 + GRACE
        while True:
            line = self.process.read(deadline - time.monotonic())
            if line is None:
                return None, (time.monotonic() - started) * 1000, None
            if line.startswith("bestmove"):
                words = line.split()
                return (words[1] if len(words) > 1 else ""), (time.monotonic() - started) * 1000, None

    def opponent_moved(self, move):
        pass

    def close(self):
        self.process.close()


class XboardPlayer:
    """An engine over CECP v2, kept in force mode until its first move."""

    # The features this script honours; others are rejected.
    HANDLED = {"ping", "setboard", "usermove", "time", "draw", "sigint", "sigterm", "reuse", "analyze", "myname",
               "variants", "done", "name", "debug", "memory", "smp", "option", "exclude", "setscore", "highlight",
               "pause", "ics", "playother", "nps", "egt", "xedit"}
    WANTED_OFF = {"san", "colors"}  # accepted only when the engine asks for them off

    def __init__(self, command, options, tc):
        self.process = Process(command)
        self.features = {}
        self.process.send("xboard")
        self.process.send("protover 2")
        self._negotiate()
        self.tc = tc
        for name, value in options:
            self.process.send(f"option {name}={value}")
        self.ping = 0
        self.synchronise()

    def _negotiate(self):
        """Reads features up to done=1; an engine that never says done=0 has
        two seconds to say them."""
        deadline = time.monotonic() + 2.0
        while True:
            line = self.process.read(deadline - time.monotonic())
            if line is None:
                if self.process.ended:
                    raise PeerError(f"ended during the handshake ({self.process.command})")
                return
            if not line.startswith("feature "):
                continue
            for name, value in re.findall(r'(\w+)=("[^"]*"|\S+)', line[len("feature "):]):
                value = value.strip('"')
                if name in self.HANDLED or (name in self.WANTED_OFF and value == "0"):
                    self.features[name] = value
                    self.process.send(f"accepted {name}")
                else:
                    self.process.send(f"rejected {name}")
                if name == "done":
                    if value == "0":
                        deadline = time.monotonic() + 3600
                    else:
                        return

    def synchronise(self):
        if self.features.get("ping") == "1":
            self.ping += 1
            self.process.send(f"ping {self.ping}")
            self.process.expect(rf"pong {self.ping}", START, f"pong {self.ping}")

    def new_game(self, opening):
        p = self.process
        p.send("new")
        p.send("force")
        p.send("easy")
        p.send("nopost")
        base = self.tc.base / 1000
        level = f"{int(base // 60)}:{int(base % 60):02d}" if base % 60 else f"{int(base // 60)}"
        increment = self.tc.increment / 1000
        p.send(f"level {self.tc.moves} {level} {increment:g}")
        if self.features.get("setboard") == "1":
            p.send(f"setboard {opening}")
        else:
            self._edit(opening)
        self.synchronise()
        self.started = False  # not yet out of force mode
        self.pending = []     # the opponent's moves since then

    def _edit(self, fen):
        """The position in edit mode, for engines without setboard: with
        Black to move, a first move from the start puts Black on move."""
        p = self.process
        if fen.split()[1] == "b":
            p.send(self._user("a2a3"))
        p.send("edit")
        p.send("#")
        rows = fen.split()[0].split("/")
        for colour_is_white in (True, False):
            if not colour_is_white:
                p.send("c")
            for rank_index, row in enumerate(rows):
                file = 0
                for char in row:
                    if char.isdigit():
                        file += int(char)
                        continue
                    if char.isupper() == colour_is_white:
                        p.send(f"{char.upper()}{'abcdefgh'[file]}{8 - rank_index}")
                    file += 1
        p.send(".")

    def _user(self, move):
        return f"usermove {move}" if self.features.get("usermove") == "1" else move

    def opponent_moved(self, move):
        if self.started:
            self.last = move
        else:
            self.pending.append(move)

    def play(self, opening, moves, tc, clocks, made, side):
        """(move or None, milliseconds, claim or None). A claim is (result,
        text) as the engine printed it; "resign" is a result too."""
        p = self.process
        p.send(f"time {max(0, round(clocks[side] / 10))}")
        p.send(f"otim {max(0, round(clocks[1 - side] / 10))}")
        started = time.monotonic()
        if not self.started:
            for move in self.pending:
                p.send(self._user(move))
            p.send("go")
            self.started = True
        else:
            p.send(self._user(self.last))
        deadline = started + clocks[side] / 1000 + GRACE
        while True:
            line = p.read(deadline - time.monotonic())
            elapsed = (time.monotonic() - started) * 1000
            if line is None:
                return None, elapsed, None
            claim = read_claim(line)
            if claim:
                return None, elapsed, claim
            words = line.split()
            if len(words) >= 2 and words[0] == "move":
                move = words[1]
                if re.fullmatch(r"[a-h][1-8][a-h][1-8]=?[qrbnQRBN]?", move):
                    move = move.lower().replace("=", "")
                return move, elapsed, None
            if words and (words[0] == "Illegal" or words[0] == "Error"):
                raise PeerError(f"answered {line!r}")

    def close(self):
        self.process.close()


def read_claim(line):
    """(result, text) for a result or a resignation the engine printed."""
    text = line.strip()
    if text == "resign":
        return "resign", text
    match = re.match(r"(1-0|0-1|1/2-1/2)\s*(\{.*\})?\s*$", text)
    return (match.group(1), text) if match else None


def piece_at(fen, square):
    rows = fen.split()[0].split("/")
    row = rows[8 - int(square[1])]
    file = 0
    for char in row:
        if char.isdigit():
            file += int(char)
        else:
            if file == "abcdefgh".index(square[0]):
                return char
            file += 1
    return None


def san(fen, move, legal, check, mate):
    """The move in standard algebraic notation, for the PGN."""
    piece = piece_at(fen, move[:2]).upper()
    if piece == "K" and abs(ord(move[0]) - ord(move[2])) == 2:
        text = "O-O" if move[2] == "g" else "O-O-O"
    else:
        capture = piece_at(fen, move[2:4]) is not None or (piece == "P" and move[0] != move[2])
        if piece == "P":
            text = (move[0] + "x" if capture else "") + move[2:4] + ("=" + move[4].upper() if len(move) > 4 else "")
        else:
            rivals = [m for m in legal if m != move and m[2:4] == move[2:4] and piece_at(fen, m[:2]).upper() == piece
                      and len(m) == 4]
            where = ""
            if rivals:
                if all(m[0] != move[0] for m in rivals):
                    where = move[0]
                elif all(m[1] != move[1] for m in rivals):
                    where = move[1]
                else:
                    where = move[:2]
            text = piece + where + ("x" if capture else "") + move[2:4]
    return text + ("#" if mate else "+" if check else "")


def check_options(entrant):
    """Exits with a clear line when a UCI engine declares no option of a name
    it is given."""
    if not entrant["options"]:
        return
    process = Process(entrant["command"])
    try:
        process.send("uci")
        declared = set()
        while True:
            line = process.read(START)
            if line is None:
                sys.exit(f"{entrant['command']}: no uciok")
            if line.strip() == "uciok":
                break
            match = re.match(r"option name (.*?) type ", line)
            if match:
                declared.add(match.group(1).lower())
    finally:
        process.close()
    for name, _ in entrant["options"]:
        if name.lower() not in declared:
            sys.exit(f"{entrant['name']} has no option named {name!r}")


def from_san(fen, text, legal):
    """The legal move a move in algebraic notation names (Phalanx castles as
    O-O), or None."""
    wanted = text.replace("0", "O").rstrip("+#!?")
    return next((m for m in legal if san(fen, m, legal, False, False) == wanted), None)


def start_player(entrant, tc):
    if entrant["protocol"] == "uci":
        return UciPlayer(entrant["command"], entrant["options"])
    return XboardPlayer(entrant["command"], entrant["options"], tc)


def play_game(args, peer, opening, tarvold_white):
    """One game; its record: the result, why, who lost on time, moved
    illegally or claimed falsely, and whether it counts."""
    tarvold = {"name": "Tarvold", "command": args.engine, "protocol": "uci", "options": args.options}
    entrants = [tarvold, peer] if tarvold_white else [peer, tarvold]
    names = [s["name"] if s is peer else "Tarvold" for s in entrants]
    record = {"peer": peer["label"], "names": names, "opening": opening, "counted": True,
              "flag": None, "illegal": None, "false_claim": None, "moves": [], "sans": []}
    players = [None, None]
    referee = Referee(args.referee)
    try:
        try:
            for i, entrant in enumerate(entrants):
                players[i] = start_player(entrant, args.tc)
                if isinstance(players[i], XboardPlayer):
                    players[i].new_game(opening)
        except PeerError as error:
            who = names[i]
            record.update(result="*", why=f"{who} did not start: {error}", counted=False)
            if who == "Tarvold":
                record["crash"] = "Tarvold"
            return record
        clocks, made = [args.tc.base, args.tc.base], [0, 0]
        moves, seen = record["moves"], Counter()
        fen, in_check, legal = referee.state(f"position fen {opening}")
        history = [(fen, in_check, legal)]
        seen[" ".join(fen.split()[:4])] += 1

        def ends(result, why, **marks):
            record.update(result=result, why=why, **marks)

        while True:
            over = game_over(fen, in_check, legal, seen)
            if over:
                ends(*over)
                break
            if len(moves) >= args.max_plies:
                ends("1/2-1/2", f"adjudicated after {args.max_plies} plies")
                break
            side = 0 if fen.split()[1] == "w" else 1
            loss = "0-1" if side == 0 else "1-0"
            ply = len(moves) + 1
            try:
                move, elapsed, claim = players[side].play(opening, moves, args.tc, clocks, made, side)
            except PeerError as error:
                ends("*", f"{names[side]} {error} at ply {ply}", counted=False)
                break
            clocks[side] -= elapsed
            if claim:
                result, text = claim
                if result == "resign" or result == loss:
                    ends(loss, f"{names[side]} resigns at ply {ply}")
                    break
                # The position at hand, or the one before: its own last move
                # may have ended the game, and the claim comes after it.
                confirmed = [game_over(f, c, l, seen) for f, c, l in history[-2:]]
                if any(c and c[0] == result for c in confirmed):
                    ends(result, f"{names[side]} claims {text!r}, confirmed")
                else:
                    ends(loss, f"{names[side]} claims {text!r} falsely at ply {ply}", false_claim=names[side])
                break
            if move is None:
                process = players[side].process
                if process.ended:  # its output closed: it has ended or soon will
                    try:
                        process.proc.wait(timeout=2)
                    except subprocess.TimeoutExpired:
                        pass
                if process.proc.poll() is not None or process.ended:
                    if names[side] == "Tarvold":
                        ends(loss, f"Tarvold ended (status {process.proc.poll()}) at ply {ply}", crash="Tarvold")
                    else:
                        ends("*", f"{names[side]} ended (status {process.proc.poll()}) at ply {ply}", counted=False)
                elif names[side] == "Tarvold":
                    ends(loss, f"Tarvold gave no move within its clock and {GRACE:g} s at ply {ply}",
                         flag="Tarvold")
                else:
                    ends("*", f"{names[side]} hangs at ply {ply}", counted=False)
                break
            if clocks[side] < -args.margin:
                ends(loss, f"{names[side]} loses on time at ply {ply} ({clocks[side]:.0f} ms after {elapsed:.0f} ms)",
                     flag=names[side])
                break
            if move not in legal:
                move = from_san(fen, move, legal) or move
            if move not in legal:
                ends(loss, f"{names[side]} plays the illegal move {move!r} at ply {ply}", illegal=names[side])
                break
            clocks[side] += args.tc.increment
            made[side] += 1
            if args.tc.moves and made[side] % args.tc.moves == 0:
                clocks[side] += args.tc.base
            before = fen
            moves.append(move)
            players[1 - side].opponent_moved(move)
            fen, in_check, legal = referee.state(f"position fen {opening} moves " + " ".join(moves))
            history.append((fen, in_check, legal))
            seen[" ".join(fen.split()[:4])] += 1
            record["sans"].append(san(before, move, history[-2][2], in_check, in_check and not legal))
    finally:
        for player in players:
            if player:
                player.close()
        referee.close()
    return record


class AddPeer(argparse.Action):
    """--peer starts a peer; the options after it until the next --peer are its."""

    def __call__(self, parser, namespace, value, option_string=None):
        peers = namespace.peers
        if self.dest == "peer":
            command, protocol = KNOWN_PEERS.get(value, (value, None))
            peers.append({"given": value, "command": command, "protocol": protocol,
                          "options": list(KNOWN_PEER_OPTIONS.get(value, [])),
                          "name": value if value in KNOWN_PEERS else os.path.basename(value)})
            return
        if not peers:
            parser.error(f"{option_string} belongs to a --peer given before it")
        if self.dest == "peer_option":
            peers[-1]["options"].append(option(value))
        elif self.dest == "peer_protocol":
            peers[-1]["protocol"] = value
        else:
            peers[-1]["name"] = value


def option(text):
    if "=" not in text:
        raise argparse.ArgumentTypeError(f"{text!r}: NAME=VALUE expected")
    name, value = text.split("=", 1)
    return name.strip(), value.strip()


def report(peer, records):
    print(f"{peer}:")
    for number, r in enumerate(records, 1):
        print(f"{number:4}. {r['names'][0]:12} - {r['names'][1]:12} {r['result']:7} {len(r['moves']):4} plies  {r['why']}")
    counted = [r for r in records if r["counted"]]
    wins = sum(1 for r in counted if r["result"] == ("1-0" if r["names"][0] == "Tarvold" else "0-1"))
    losses = sum(1 for r in counted if r["result"] == ("0-1" if r["names"][0] == "Tarvold" else "1-0"))
    draws = len(counted) - wins - losses
    games = len(counted)
    difference, margin = smp_match.elo_with_margin(wins, losses, draws)
    line = f"Tarvold vs {peer}: +{wins} -{losses} ={draws}"
    if games:
        line += f", {wins + draws / 2:g}/{games} ({100 * (wins + draws / 2) / games:.1f}%)"
    if difference is not None:
        line += f", Elo difference {difference + 0.0:+.0f} +/- {margin:.0f} (95%)"
    print(line)
    marks = {key: Counter(r[key] for r in records if r.get(key)) for key in ("flag", "illegal", "false_claim", "crash")}
    peer_name = next((n for r in records for n in r["names"] if n != "Tarvold"), peer)
    print(f"  time losses: Tarvold {marks['flag']['Tarvold']}, {peer_name} {marks['flag'][peer_name]};"
          f" illegal moves: Tarvold {marks['illegal']['Tarvold']}, {peer_name} {marks['illegal'][peer_name]};"
          f" false claims: Tarvold {marks['false_claim']['Tarvold']}, {peer_name} {marks['false_claim'][peer_name]}"
          + (f"; Tarvold crashed {marks['crash']['Tarvold']}" if marks["crash"]["Tarvold"] else ""))
    if len(counted) < len(records):
        print(f"  not counted: {len(records) - len(counted)} game(s), the peer crashed, hung or refused a move:")
        for r in records:
            if not r["counted"]:
                print(f"    {r['why']}")
    return marks["flag"]["Tarvold"] + marks["illegal"]["Tarvold"] + marks["crash"]["Tarvold"]


def write_pgn(path, records, tc):
    with open(path, "w", encoding="utf-8") as f:
        for number, r in enumerate(records, 1):
            tags = [("Event", "Tarvold gauntlet"), ("Site", "?"), ("Date", time.strftime("%Y.%m.%d")),
                    ("Round", str(number)), ("White", r["names"][0]), ("Black", r["names"][1]),
                    ("Result", r["result"]), ("TimeControl", tc.text), ("SetUp", "1"), ("FEN", r["opening"]),
                    ("Termination", r["why"])]
            f.write("".join(f'[{k} "{v.replace(chr(34), chr(39))}"]\n' for k, v in tags) + "\n")
            words = []
            fen_words = r["opening"].split()
            number_of_move, black = int(fen_words[5]) if len(fen_words) > 5 else 1, fen_words[1] == "b"
            for i, text in enumerate(r["sans"]):
                if not black:
                    words.append(f"{number_of_move}.")
                elif i == 0:
                    words.append(f"{number_of_move}...")
                words.append(text)
                if black:
                    number_of_move += 1
                black = not black
            words.append("{" + r["why"].replace("}", ")") + "}")
            words.append(r["result"])
            lines, line = [], ""
            for word in words:
                if len(line) + len(word) + 1 > 79:
                    lines.append(line)
                    line = word
                else:
                    line = f"{line} {word}" if line else word
            f.write("\n".join(lines + [line]) + "\n\n")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", help="the tarvold program")
    p.add_argument("--option", type=option, action="append", default=[], dest="options",
                   help="a UCI option for Tarvold, NAME=VALUE; may repeat")
    p.add_argument("--peer", action=AddPeer, dest="peer",
                   help=f"an opponent: {', '.join(KNOWN_PEERS)}, or a program; may repeat")
    p.add_argument("--peer-option", action=AddPeer, dest="peer_option",
                   help="an option of the peer before it, NAME=VALUE (setoption, or xboard's option); may repeat")
    p.add_argument("--peer-protocol", action=AddPeer, dest="peer_protocol", choices=("uci", "xboard"),
                   help="the protocol of the peer before it, a program (uci when not said)")
    p.add_argument("--peer-name", action=AddPeer, dest="peer_name", help="the name of the peer before it")
    p.add_argument("--tc", type=TimeControl, default=TimeControl("10+0.1"),
                   help="BASE+INC or MOVES/BASE[+INC] in seconds (default 10+0.1)")
    p.add_argument("--margin", type=int, default=0,
                   help="milliseconds a move may overstep the clock without losing (default 0)")
    p.add_argument("--games", type=int, help="games against each peer (default twice the openings)")
    p.add_argument("--jobs", type=int, default=2, help="games played side by side (default 2)")
    p.add_argument("--openings", default=DEFAULT_OPENINGS, help="a file of FEN lines (default bench/openings50.fen)")
    p.add_argument("--referee", default="/usr/games/stockfish", help="Stockfish, for the rules")
    p.add_argument("--max-plies", type=int, default=600, help="a game this long is a draw (default 600)")
    p.add_argument("--pgn", help="write the games to this file")
    p.set_defaults(peers=[])
    args = p.parse_args(argv)
    if not args.peers:
        p.error("at least one --peer is needed")
    for program in [args.engine, args.referee] + [shlex.split(s["command"])[0] for s in args.peers]:
        if not shutil.which(program):
            sys.exit(f"{program}: no such program")
    for entrant in [{"command": args.engine, "protocol": "uci", "options": args.options, "name": "Tarvold"}] + args.peers:
        if entrant["protocol"] in (None, "uci"):
            check_options(entrant)
    labels = Counter()
    for peer in args.peers:
        peer["protocol"] = peer["protocol"] or "uci"
        peer["label"] = peer["name"] + "".join(f" {n}={v}" for n, v in peer["options"])
        labels[peer["label"]] += 1
        if peer["name"] == "Tarvold":
            sys.exit("the peer named Tarvold: give it another --peer-name")
    if any(count > 1 for count in labels.values()):
        sys.exit("two peers with the same name and options: give one a --peer-name")
    try:
        openings = [line.strip() for line in open(args.openings) if line.strip() and not line.startswith("#")]
    except OSError as error:
        sys.exit(f"{args.openings}: {error.strerror}")
    if not openings:
        sys.exit(f"{args.openings}: no openings")
    games = args.games if args.games is not None else 2 * len(openings)

    schedule = [(peer, openings[(i // 2) % len(openings)], i % 2 == 0) for peer in args.peers for i in range(games)]
    started = time.monotonic()
    done = []
    lock = threading.Lock()

    def one(game):
        record = play_game(args, *game)
        with lock:
            done.append(record)
            print(f"[{len(done)}/{len(schedule)}] {record['names'][0]} - {record['names'][1]} {record['result']}"
                  f"  {record['why']}", file=sys.stderr, flush=True)
        return record

    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        records = list(pool.map(one, schedule))
    elapsed = time.monotonic() - started
    print(f"{games} games a peer at {args.tc.text}, {args.jobs} side by side, in {elapsed:.0f} s; Tarvold"
          + "".join(f" {n}={v}" for n, v in args.options))
    faults = 0
    for peer in args.peers:
        faults += report(peer["label"], [r for r in records if r["peer"] == peer["label"]])
    if args.pgn:
        write_pgn(args.pgn, records, args.tc)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
