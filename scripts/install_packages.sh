#!/usr/bin/env bash
# Installs those of the Debian packages named on the command line that are
# missing: directly as root, through sudo otherwise (never waiting for a
# password under CI or without a terminal). A package of another architecture
# (name:i386) has that architecture added first. Prints nothing when
# everything is already installed.
set -euo pipefail

missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
    if [ "${CI:-}" = "true" ] || [ ! -t 0 ]; then
        as_root=(sudo -n)
    fi
else
    echo "setup: missing packages: ${missing[*]} (run as root or install sudo)" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}" >&2
for package in "${missing[@]}"; do
    case "$package" in
        *:*)
            architecture="${package##*:}"
            if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
                "${as_root[@]}" dpkg --add-architecture "$architecture"
            fi
            ;;
    esac
done
export DEBIAN_FRONTEND=noninteractive
# Another install running at the same time (a second test run, say) holds
# apt's locks: wait for it rather than fail.
wait_for_locks=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_for_locks[@]}" update -qq >/dev/null
"${as_root[@]}" apt-get "${wait_for_locks[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
