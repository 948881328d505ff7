#!/usr/bin/env python3
"""bench/gauntlet.py against the misbehaving xboard peers of
tests/gauntlet_peer.py: four short games against each, from an opening with
White to move and one with Black, each once with each colour, and the
score, the marks and the PGN that the gauntlet must give for them.
Exit status 0 when all are right, 1 otherwise, 77 when Stockfish (the
referee, and the peers' source of moves) is not installed, unless the run
must cover everything (CI=true or TARVOLD_REQUIRE_ALL=1): then 1.

  gauntlet_check.py ENGINE
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "e2e"))
from xboard_gui import find_peers, missing_programs_status  # noqa: E402

# mode: (wins, losses, draws, games not counted, the peer's time losses,
# illegal moves and false claims); a game lasts 30 plies at most.
EXPECTED = {
    "plays": (0, 0, 4, 0, 0, 0, 0),
    "edit": (0, 0, 4, 0, 0, 0, 0),
    "castles": (0, 0, 4, 0, 0, 0, 0),
    "claims": (4, 0, 0, 0, 0, 0, 4),
    "illegal": (4, 0, 0, 0, 0, 4, 0),
    "resigns": (4, 0, 0, 0, 0, 0, 0),
    "crashes": (0, 0, 0, 4, 0, 0, 0),
    "refuses": (0, 0, 0, 4, 0, 0, 0),
    "slow": (4, 0, 0, 0, 4, 0, 0),
}
OPENINGS = ["r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
            "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R b KQkq - 2 5"]


def peer_castles(game):
    """Whether the castles peer castles in the game (its O-O read back)."""
    tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', game, re.M))
    if "castles" not in (tags.get("White"), tags.get("Black")):
        return False
    movetext = re.sub(r"\{[^}]*\}|\d+\.(\.\.)?|^\[.*$", " ", game, flags=re.M)
    moves = [w for w in movetext.split() if w not in ("1-0", "0-1", "1/2-1/2", "*")]
    peer_moves = 0 if (tags["White"] == "castles") == (tags.get("FEN", " w").split()[1] == "w") else 1
    return any(m.startswith("O-O") for m in moves[peer_moves::2])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    programs, missing = find_peers(("stockfish",))
    if missing:
        return missing_programs_status(missing)
    peer = os.path.join(HERE, "gauntlet_peer.py")
    command = [sys.executable, os.path.join(HERE, "..", "bench", "gauntlet.py"), sys.argv[1], "--games", "4",
               "--tc", "1+0.01", "--max-plies", "30", "--jobs", "2", "--referee", programs["stockfish"]]
    for mode in EXPECTED:
        command += ["--peer", f"{sys.executable} {peer} {mode} {programs['stockfish']}", "--peer-protocol", "xboard",
                    "--peer-name", mode]
    with tempfile.TemporaryDirectory() as workdir:
        pgn_path = os.path.join(workdir, "games.pgn")
        openings = os.path.join(workdir, "openings.fen")
        with open(openings, "w") as f:
            f.write("".join(fen + "\n" for fen in OPENINGS))
        run = subprocess.run(command + ["--pgn", pgn_path, "--openings", openings], capture_output=True, text=True,
                             timeout=600)
        out = run.stdout
        pgn = open(pgn_path).read() if os.path.exists(pgn_path) else ""
    problems = [] if run.returncode == 0 else [f"exit status {run.returncode}: {run.stderr.strip()[-500:]}"]
    for mode, (wins, losses, draws, uncounted, flags, illegal, false) in EXPECTED.items():
        got = re.search(rf"^Tarvold vs {mode}: \+(\d+) -(\d+) =(\d+)", out, re.M)
        marks = re.search(rf"^{mode}:\n(?:.*\n)*?  time losses: Tarvold (\d+), {mode} (\d+); illegal moves: Tarvold (\d+),"
                          rf" {mode} (\d+); false claims: Tarvold (\d+), {mode} (\d+)", out, re.M)
        skipped = re.search(rf"^{mode}:\n(?:(?!\S+:\n).*\n)*?  not counted: (\d+) game", out, re.M)
        if not got or not marks:
            problems.append(f"{mode}: no score or marks printed")
            continue
        seen = (int(got[1]), int(got[2]), int(got[3]), int(skipped[1]) if skipped else 0, int(marks[2]),
                int(marks[4]), int(marks[6]))
        if seen != (wins, losses, draws, uncounted, flags, illegal, false) or marks[1] + marks[3] + marks[5] != "000":
            problems.append(f"{mode}: +{seen[0]} -{seen[1]} ={seen[2]}, {seen[3]} not counted, peer's time losses"
                            f" {seen[4]}, illegal {seen[5]}, false claims {seen[6]}; Tarvold's marks"
                            f" {marks[1]}/{marks[3]}/{marks[5]}; expected {EXPECTED[mode]}")
    games = re.split(r"\n(?=\[Event )", pgn.strip()) if pgn.strip() else []
    if len(games) != 4 * len(EXPECTED):
        problems.append(f"{len(games)} games in the PGN, {4 * len(EXPECTED)} expected")
    if not any(peer_castles(g) for g in games):
        problems.append("no castling in the castles peer's games: the case went untested")
    for problem in problems:
        print("problem: " + problem)
    if problems:
        print(out)
        return 1
    print(f"{len(EXPECTED)} peers, {len(games)} games: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
