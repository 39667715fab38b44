#!/bin/bash
# Retakes the screenshots in docs/ from the real editor under Xvfb, driven with xdotool
# (packages xvfb, xdotool and imagemagick). Build first: ./test.sh or ./run.sh.
set -e
cd "$(dirname "$0")/.."
B=build/vorrin-tarvo
OUT=docs
export DISPLAY=:77
Xvfb :77 -screen 0 1024x768x24 -dpi 96 >/dev/null 2>&1 &
XPID=$!
sleep 1
export XDG_CONFIG_HOME=$(mktemp -d)
grab() { import -window "$1" "$2"; }

# 1. the editor with a level from the command line
$B examples/arena.txt & P=$!; sleep 2
W=$(xdotool search --name "Vorrin Tarvo" | head -1)

grab $W $OUT/editor.png
kill $P; sleep 0.5

# 2. paint every nib into the grid with the mouse, then select the wall
$B & P=$!; sleep 2
W=$(xdotool search --name "Vorrin Tarvo" | head -1)
eval $(xdotool getwindowgeometry --shell $W)
i=0
for pc in "656 16" "656 48" "656 80" "656 112" "688 16" "688 48" "688 80" "688 112" "720 16" "720 48" "720 80" "720 112" "752 16" "752 48" "752 80"; do
  set -- $pc
  xdotool mousemove --window $W $(( $1 + 16 )) $(( $2 + 16 )) click 1
  col=$(( 2 + i )); row=2
  xdotool mousemove --window $W $(( 8 + col*32 + 16 )) $(( 16 + row*32 + 16 )) click 1
  xdotool mousemove --window $W $(( 8 + col*32 + 16 )) $(( 16 + (row+2)*32 + 16 )) click 1
  i=$((i+1))
done
xdotool mousemove --window $W $(( 656 + 16 )) $(( 80 + 16 )) click 1
xdotool mousemove --window $W 400 300 click 1
xdotool mousemove --window $W 720 480
sleep 0.5
grab $W $OUT/painting.png
# 3. the code word starts the credits display
xdotool type --window $W kraxl
sleep 1.3
grab $W $OUT/credits.png
kill -9 $P
kill $XPID
