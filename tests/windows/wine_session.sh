#!/bin/sh
# Starts or stops the wine session the Windows tests run in.
#
#   wine_session.sh start PREFIX   makes the prefix if it is new, then starts
#                                  its server and wine's own services
#   wine_session.sh stop PREFIX    ends the prefix's server and processes
#
# wine's services are started here, their output to /dev/null: when a test's
# first wine program started them, they kept that test's output pipe open,
# and the test runner waited for them. The server stays up for a minute
# after its last program, so the tests in between do not pay for start-up.
set -eu
[ $# -eq 2 ] || { echo "usage: wine_session.sh start|stop PREFIX" >&2; exit 2; }
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='

case "$1" in
start)
    mkdir -p "$WINEPREFIX"
    wineserver -p60 </dev/null >/dev/null 2>&1
    # A prefix is ready once wineboot has finished making it; one left half
    # made is made again.
    if [ -f "$WINEPREFIX/tarvold-ready" ]; then
        wineboot </dev/null >/dev/null 2>&1
    else
        # Mono and Gecko are left out (console programs only), so that wine
        # does not offer to install them.
        wineboot --init </dev/null >/dev/null 2>&1 || {
            echo "wine_session: wineboot could not make the prefix $WINEPREFIX" >&2
            exit 1
        }
        touch "$WINEPREFIX/tarvold-ready"
    fi
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: wine_session.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
