#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs each for a while,
# starting from its seed corpus in fuzz/corpus/<target>/. A crash, a sanitizer
# report or a failed check stops with the input saved under
# build-fuzz/findings/ and the command that replays it.
#
#   scripts/fuzz.sh                  each target 20 seconds (the CI run)
#   scripts/fuzz.sh -t 600 -j 4      each target 10 minutes, 4 processes
#   scripts/fuzz.sh -c DIR           keep what the runs learn in DIR/<target>
#   scripts/fuzz.sh fen_fuzzer       only the targets named
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
jobs=1
keep=""
while getopts "t:j:c:" option; do
    case $option in
        t) seconds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        c) keep=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*_fuzzer.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

findings=build-fuzz/findings
mkdir -p "$findings"
status=0
for target in "${targets[@]}"; do
    seeds=fuzz/corpus/${target%_fuzzer}
    if [ -n "$keep" ]; then
        work=$keep/${target%_fuzzer}
        mkdir -p "$work"
    else
        work=$(mktemp -d)
    fi
    log=$findings/$target.log
    # Standard output and error are closed in the target: the engine writes
    # its answers and error reports there, the findings go to the log.
    if build-fuzz/fuzz/"$target" "$work" "$seeds" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
        -close_fd_mask=3 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" >"$log" 2>&1; then
        runs=$(grep -h 'stat::number_of_executed_units' "$log" "fuzz-"*.log 2>/dev/null |
            awk '{ total += $2 } END { print total + 0 }')
        echo "fuzz: $target: $runs runs in ${seconds}s, no findings"
    else
        status=1
        echo "fuzz: $target FAILED; see $log" >&2
        grep -E 'fuzz check failed|ERROR:|SUMMARY:|runtime error' "$log" | head -5 >&2 || true
        for input in "$findings/$target"-*; do
            [ -f "$input" ] && [ "${input%.log}" = "$input" ] &&
                echo "  replay: build-fuzz/fuzz/$target $input" >&2
        done
    fi
    rm -f fuzz-*.log
    [ -z "$keep" ] && rm -rf "$work"
done
exit $status
