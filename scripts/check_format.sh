#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as clang-format 14
# lays it out with the repository's .clang-format, and names the files that
# are not (clang-format -i FILE mends one). Other versions of the formatter
# lay some code out otherwise, so only version 14 is used: Debian's
# clang-format-14, which scripts/setup_tests.sh installs. Without it the check
# is skipped with a warning, and fails under CI=true or TARVOLD_REQUIRE_ALL=1.
set -euo pipefail
cd "$(dirname "$0")/.."

WANTED_VERSION=14
required=false
if [ "${CI:-}" = "true" ] || [ "${TARVOLD_REQUIRE_ALL:-}" = "1" ]; then
    required=true
fi

formatter=""
for candidate in "clang-format-$WANTED_VERSION" clang-format; do
    if command -v "$candidate" >/dev/null 2>&1 &&
        "$candidate" --version | grep -Eq "clang-format version $WANTED_VERSION\."; then
        formatter=$candidate
        break
    fi
done
if [ -z "$formatter" ]; then
    found=$(command -v clang-format >/dev/null 2>&1 && clang-format --version || echo "none")
    message="format: clang-format $WANTED_VERSION is needed (install clang-format-$WANTED_VERSION); found: $found"
    if $required; then
        echo "$message" >&2
        exit 1
    fi
    echo "$message; the layout is not checked" >&2
    exit 0
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) \
        -print | sed 's|^\./||' | sort)
fi
unformatted=()
for file in "${files[@]}"; do
    if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
        unformatted+=("$file")
    fi
done
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "format: not as clang-format $WANTED_VERSION lays them out (clang-format -i mends them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files as clang-format $WANTED_VERSION lays them out"
