# start_xvfb WIDTHxHEIGHT: starts a private X server, sets xvfb_display to its name (":N") and
# ends it when the calling script exits. Xvfb picks a free display and writes its number once
# it accepts clients. Sourced by the scripts that show windows.

start_xvfb() {
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; rm -f "$display_file"; exit 1; }
    xvfb_display=":$(head -1 "$display_file")"
    rm -f "$display_file"
}
