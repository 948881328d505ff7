#!/bin/sh
# Makes the wine prefix PREFIX for the Windows tests, unless it is made already.
# Mono and Gecko are not wanted (console programs only), so wine does not
# offer to install them.
set -eu
[ $# -eq 1 ] || { echo "usage: make_wine_prefix.sh PREFIX" >&2; exit 2; }
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1
    wineserver --wait
fi
[ -f "$WINEPREFIX/system.reg" ] || { echo "make_wine_prefix: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
