#!/usr/bin/env bash
# Search speed of two builds side by side: runs two search_bench programs in
# turn (old, new, old, new, ...), one search of each position per run, and
# prints each position's median nodes per second for both and the ratio, then
# the median over the positions. Alternating runs in one session spreads the
# machine's noise over both builds alike.
#
#   bench/compare_search.sh <old search_bench> <new search_bench> [rounds] [extra depth]
#
# CORE=<n> pins both programs to one processor (taskset).
set -euo pipefail

OLD=${1:?usage: compare_search.sh <old search_bench> <new search_bench> [rounds] [extra depth]}
NEW=${2:?usage: compare_search.sh <old search_bench> <new search_bench> [rounds] [extra depth]}
ROUNDS=${3:-5}
EXTRA=${4:-0}
PIN=()
[ -n "${CORE:-}" ] && PIN=(taskset -c "$CORE")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((round = 0; round < ROUNDS; round++)); do
    "${PIN[@]}" "$OLD" 1 "$EXTRA" >>"$work/old"
    "${PIN[@]}" "$NEW" 1 "$EXTRA" >>"$work/new"
done

# Lines of search_bench: "<name> depth <d> <nodes> nodes <rate> Mnodes/s ...";
# the name may hold spaces, so fields are read from the word "depth".
awk '
    function median(list, n,    i, j, t, a) {
        split(list, a, " ")
        for (i = 1; i <= n; i++)
            for (j = i + 1; j <= n; j++)
                if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    FNR == 1 { side = FILENAME ~ /old$/ ? "old" : "new" }
    / depth / && / Mnodes\/s / {
        for (i = 1; $i != "depth"; i++) ;
        name = $1; for (k = 2; k < i; k++) name = name " " $k
        if (!(name in seen)) { seen[name] = 1; order[++count] = name }
        nodes[side, name] = $(i + 2)
        rates[side, name] = rates[side, name] " " $(i + 4)
        runs[side, name]++
    }
    END {
        printf "%-14s %12s %10s %10s %7s\n", "position", "nodes", "old Mn/s", "new Mn/s", "ratio"
        for (p = 1; p <= count; p++) {
            name = order[p]
            o = median(rates["old", name], runs["old", name])
            n = median(rates["new", name], runs["new", name])
            ratio[p] = n / o
            olds = olds " " o; news = news " " n; ratios = ratios " " ratio[p]
            same = nodes["old", name] == nodes["new", name] ? "" : "  (the trees differ: " nodes["new", name] " nodes)"
            printf "%-14s %12s %10.2f %10.2f %6.2fx%s\n", name, nodes["old", name], o, n, n / o, same
        }
        printf "%-14s %12s %10.2f %10.2f %6.2fx  (medians over the positions)\n", "median", "",
               median(olds, count), median(news, count), median(ratios, count)
    }' "$work/old" "$work/new"
