#!/usr/bin/env bash
# Perft speed of Tarvold against Sjeng's, side by side on the standard
# positions: each program's PERFT on the same position and depth, the median
# of several runs, leaf nodes per second and the ratio.
#
#   bench/perft_vs_sjeng.sh [runs] [tarvold binary]
#
# Needs Debian's sjeng (apt-get install sjeng; it lives in /usr/games).
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-3}
TARVOLD=${2:-build/tarvold}
SJENG=${SJENG:-$(command -v sjeng || echo /usr/games/sjeng)}
[ -x "$TARVOLD" ] || { echo "no engine at $TARVOLD (build it first: cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
[ -x "$SJENG" ] || { echo "sjeng is not installed (apt-get install sjeng)" >&2; exit 1; }

# name|depth|FEN (with the clocks: Sjeng needs them)
POSITIONS=(
    "start|6|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    "kiwipete|5|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "endgame|7|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "promotions|5|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
    "checks|5|rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
    "middlegame|5|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
)

# Prints "leaves seconds" for one run.
tarvold_run() {
    printf 'setboard %s\nperft %s\nquit\n' "$2" "$1" | "$TARVOLD" |
        awk '/moves = /{n=$NF} /seconds elapsed/{s=$0; sub(/^[> ]*/, "", s); split(s, f, " "); t=f[1]} END{print n, t}'
}

sjeng_run() {
    printf 'xboard\nforce\nsetboard %s\nperft %s\nquit\n' "$2" "$1" | "$SJENG" 2>/dev/null |
        awk '/Raw nodes for depth/{n=$NF} /^Time : /{t=$NF} END{print n, t}'
}

# The median of the seconds of RUNS runs; fails when the counts disagree.
median_run() {
    local program=$1 depth=$2 fen=$3 leaves="" times=()
    for ((i = 0; i < RUNS; i++)); do
        read -r n t < <("$program" "$depth" "$fen")
        [ -z "$leaves" ] && leaves=$n
        [ "$n" = "$leaves" ] || { echo "counts differ between runs: $n $leaves" >&2; exit 1; }
        times+=("$t")
    done
    printf '%s %s\n' "$leaves" "$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')"
}

printf '%-10s %5s %12s | %9s %8s | %9s %8s | %6s\n' position depth leaves tarvold Mnps sjeng Mnps ratio
total_leaves=0 total_tarvold=0 total_sjeng=0
for entry in "${POSITIONS[@]}"; do
    name=${entry%%|*} rest=${entry#*|}
    depth=${rest%%|*} fen=${rest#*|}
    read -r leaves t_time < <(median_run tarvold_run "$depth" "$fen")
    read -r s_leaves s_time < <(median_run sjeng_run "$depth" "$fen")
    if [ "$leaves" != "$s_leaves" ]; then
        echo "the counts differ on $fen: tarvold $leaves, sjeng $s_leaves" >&2
        exit 1
    fi
    awk -v p="$name" -v d="$depth" -v n="$leaves" -v t="$t_time" -v s="$s_time" 'BEGIN{
        printf "%-10s %5d %12d | %8.2fs %8.1f | %8.2fs %8.1f | %5.2fx\n", p, d, n, t, n/t/1e6, s, n/s/1e6, s/t }'
    total_leaves=$((total_leaves + leaves))
    total_tarvold=$(awk -v a="$total_tarvold" -v b="$t_time" 'BEGIN{print a+b}')
    total_sjeng=$(awk -v a="$total_sjeng" -v b="$s_time" 'BEGIN{print a+b}')
done
awk -v n="$total_leaves" -v t="$total_tarvold" -v s="$total_sjeng" 'BEGIN{
    printf "%-10s %5s %12d | %8.2fs %8.1f | %8.2fs %8.1f | %5.2fx\n", "all", "", n, t, n/t/1e6, s, n/s/1e6, s/t }'
