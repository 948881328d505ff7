#!/usr/bin/env python3
"""An xboard engine for checking bench/gauntlet.py: it speaks CECP v2, takes
its moves from Stockfish at depth 1, and at its third move does what its
mode says.

  gauntlet_peer.py plays     plays on
  gauntlet_peer.py edit      plays on, offers no setboard: the position comes in edit mode
  gauntlet_peer.py claims    claims a draw by repetition that is not there
  gauntlet_peer.py illegal   plays a1a1
  gauntlet_peer.py resigns   resigns
  gauntlet_peer.py crashes   exits
  gauntlet_peer.py refuses   answers the opponent's third move with "Illegal move"
  gauntlet_peer.py slow      thinks until its clock has run out and half a second more
  gauntlet_peer.py castles   plays on, castles whenever it may, and gives castling as O-O or O-O-O
"""
import subprocess
import sys
import time

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# A king's move two squares from its home square, in coordinates; a rook's
# move can look the same.
CASTLING = ("e1g1", "e1c1", "e8g8", "e8c8")


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Peer:
    def __init__(self, mode, stockfish):
        self.mode = mode
        self.fish = subprocess.Popen([stockfish], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.ask("uci", "uciok")
        self.fen, self.moves, self.force = START, [], False
        self.mine = self.heard = 0
        self.clock_cs = 0

    def ask(self, line, until):
        self.fish.stdin.write(line + "\n")
        self.fish.stdin.flush()
        while True:
            answer = self.fish.stdout.readline().strip()
            if answer.startswith(until):
                return answer

    def position(self):
        return f"position fen {self.fen}" + (" moves " + " ".join(self.moves) if self.moves else "")

    def current_fen(self):
        """The position's FEN, from Stockfish's board."""
        self.fish.stdin.write(self.position() + "\nd\n")
        self.fish.stdin.flush()
        while True:
            line = self.fish.stdout.readline().strip()
            if line.startswith("Fen: "):
                fen = line[len("Fen: "):]
            if line.startswith("Checkers:"):
                return fen

    def side_to_move(self):
        """w or b, from Stockfish's board."""
        return self.current_fen().split()[1]

    def king_on(self, square):
        """Whether a king stands on square (e1 or e8)."""
        rows = self.current_fen().split()[0].split("/")
        row = "".join("." * int(c) if c.isdigit() else c for c in rows[8 - int(square[1])])
        return row["abcdefgh".index(square[0])] in "Kk"

    def castling(self, move):
        """Whether move, in coordinates, castles."""
        return move in CASTLING and self.king_on(move[:2])

    def castling_move(self):
        """A legal castling move in the position, from Stockfish's move list, or None."""
        self.fish.stdin.write(self.position() + "\n")
        legal = []
        self.fish.stdin.write("go perft 1\n")
        self.fish.stdin.flush()
        while True:
            line = self.fish.stdout.readline().strip()
            if line.startswith("Nodes searched"):
                break
            if line.endswith(": 1"):
                legal.append(line.split(":")[0])
        castles = [m for m in legal if self.castling(m)]
        return castles[0] if castles else None

    def think(self):
        self.mine += 1
        if self.mine == 3:
            if self.mode == "claims":
                return say("1/2-1/2 {Draw by repetition}")
            if self.mode == "illegal":
                return say("move a1a1")
            if self.mode == "resigns":
                return say("resign")
            if self.mode == "crashes":
                sys.exit(3)
            if self.mode == "slow":
                time.sleep(self.clock_cs / 100 + 0.5)
        # The castles peer castles at its first chance, so that the games
        # show its notation whatever its opponent plays.
        move = self.castling_move() if self.mode == "castles" else None
        if move is None:
            self.fish.stdin.write(self.position() + "\n")
            move = self.ask("go depth 1", "bestmove").split()[1]
        castles = self.mode == "castles" and self.castling(move)
        self.moves.append(move)
        say(f"move {'O-O' if move[2] == 'g' else 'O-O-O'}" if castles else f"move {move}")

    def edit(self, lines):
        """The FEN of an edit-mode setup; castling where king and rook stand
        at home; the side to move stays."""
        board, white = {}, True
        for line in lines:
            if line == "#":
                board.clear()
            elif line == "c":
                white = False
            elif len(line) == 3:
                board[line[1:]] = line[0].upper() if white else line[0].lower()
        rows = []
        for rank in "87654321":
            row, empty = "", 0
            for file in "abcdefgh":
                piece = board.get(file + rank)
                if piece:
                    row += (str(empty) if empty else "") + piece
                    empty = 0
                else:
                    empty += 1
            rows.append(row + (str(empty) if empty else ""))
        rights = "".join(flag for flag, king, rook, piece in (("K", "e1", "h1", "R"), ("Q", "e1", "a1", "R"),
                                                             ("k", "e8", "h8", "r"), ("q", "e8", "a8", "r"))
                         if board.get(king) == ("K" if piece == "R" else "k") and board.get(rook) == piece)
        return f"{'/'.join(rows)} {self.side_to_move()} {rights or '-'} - 0 1"

    def run(self):
        editing = None
        for raw in sys.stdin:
            line = raw.strip()
            words = line.split()
            if editing is not None:
                if line == ".":
                    self.fen, self.moves = self.edit(editing), []
                    editing = None
                else:
                    editing.append(line)
                continue
            if not words:
                continue
            command = words[0]
            if command == "protover":
                say("feature done=0")
                say(f'feature ping=1 setboard={0 if self.mode == "edit" else 1} usermove=1 time=1 sigint=0'
                    f' myname="peer {self.mode}"')
                say("feature done=1")
            elif command == "new":
                self.fen, self.moves, self.force, self.mine = START, [], False, 0
            elif command == "force":
                self.force = True
            elif command == "setboard":
                self.fen, self.moves = " ".join(words[1:]), []
            elif command == "edit":
                editing = []
            elif command == "time":
                self.clock_cs = int(words[1])
            elif command == "ping":
                say(f"pong {words[1]}")
            elif command == "go":
                self.force = False
                self.think()
            elif command == "usermove" or (len(command) in (4, 5) and command[1] in "12345678"):
                move = words[-1]
                self.heard += 1
                if self.mode == "refuses" and self.heard == 3:
                    say(f"Illegal move: {move}")
                    continue
                self.moves.append(move)
                if not self.force:
                    self.think()
            elif command == "quit":
                return


if __name__ == "__main__":
    Peer(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/usr/games/stockfish").run()
