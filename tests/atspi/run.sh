#!/usr/bin/env bash
# Runs the editor against the desktop's own accessibility stack and lets check.py look at it
# as a screen reader does. Everything is private to the run: a D-Bus session bus, an X server
# (Xvfb), the AT-SPI bus launcher with its registry, and a home folder for the settings.
# Usage: run.sh EDITOR. Exits 77 (skipped) when a piece of the stack is not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # Debian's own, which python3-pyatspi installs into
launcher=/usr/libexec/at-spi-bus-launcher

if [ "${1:-}" != --inside ]; then
    for tool in Xvfb dbus-run-session "$launcher"; do
        command -v "$tool" >/dev/null || {
            echo "SKIP: $tool is missing (Debian: xvfb dbus at-spi2-core)"
            exit 77
        }
    done
    "$python" -c 'import pyatspi' 2>/dev/null || {
        echo "SKIP: pyatspi is missing (Debian: python3-pyatspi)"
        exit 77
    }
    exec dbus-run-session -- "$0" --inside "$@"
fi
editor=$2

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display number of our own, away from the ones other programs pick (:0, :99), and only
# the abstract socket: nothing another X server does in /tmp reaches this one. Xvfb writes
# the number once it is ready for clients, or ends when the display is taken. -noreset: the
# bus launcher's short visit would otherwise reset the server as the editor connects.
for _ in $(seq 20); do
    Xvfb ":$((RANDOM % 900 + 100))" -displayfd 3 -noreset -nolisten tcp -nolisten unix \
        -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null && break
        sleep 0.1
    done
    [ -s "$work/display" ] && break
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
pids+=("$xvfb")
export DISPLAY=:$(cat "$work/display")

"$launcher" --launch-immediately 2>"$work/launcher.log" &
pids+=($!)

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$editor" 2>"$work/editor.log" &
pids+=($!)

status=0
"$python" "$here/check.py" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- editor's messages:"; cat "$work/editor.log"
    echo "--- bus launcher's messages:"; cat "$work/launcher.log"
    echo "--- X server's messages:"; cat "$work/xvfb.log"
fi
exit "$status"
