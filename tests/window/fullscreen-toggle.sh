#!/usr/bin/env bash
# The game in a real X window (Xvfb with a window manager): F11 makes it fullscreen with the
# letterbox bars of a tall screen, F11 again gives the window back at its old size, Alt+Enter
# toggles too. Checked on captures of the X display.
# Usage: fullscreen-toggle.sh QUOXLE_EXECUTABLE [OUTPUT_FOLDER]
set -euo pipefail
game=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
source "$(dirname "$0")/x-session.sh"

# A portrait screen taller than 16:9 (720x1560 is 9:19.5), so fullscreen needs the bars.
x_session_start 720x1560 "$out"
"$game" --offline --data-dir "$out/data" > "$out/game.log" 2>&1 &
game_pid=$!
x_pids+=($game_pid)

# SDL replaces the window it first makes with one that has an OpenGL surface, as it creates the
# renderer: the window to drive is the one there once the renderer is.
for _ in $(seq 150); do grep -qF "Renderer " "$out/game.log" && break; sleep 0.1; done
x_find_window Quoxle || { echo "FAIL: no game window"; cat "$out/game.log"; exit 1; }
window=$x_window

capture() { x_capture "$out/$1.png"; }
size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
# The colour of one screen pixel, as "r g b".
pixel() { x_pixel "$1" "$2"; }
# Waits are generous: under a loaded machine the sanitizer build may need seconds for a frame.
wait_for_size() {
  for _ in $(seq 300); do [ "$(size)" = "$1" ] && return 0; sleep 0.1; done
  echo "FAIL: window is $(size), expected $1"; exit 1
}
# Whether the screen shows black bars above and below a drawn 16:9 band (720 wide at 16:9 is
# 1280 tall: bars of 140 pixels above and below).
letterboxed() {
  top=$(pixel 360 20); band=$(pixel 360 780); bottom=$(pixel 360 1540)
  [ "$top" = "0 0 0" ] && [ "$bottom" = "0 0 0" ] && [ "$band" != "0 0 0" ]
}

sleep 3  # the loading scene and the main menu's fade
xdotool windowactivate --sync "$window"
windowed=$(size)
capture windowed

xdotool key --clearmodifiers F11
wait_for_size 720x1560
# The first frame at the new size may take a while to reach the screen.
for _ in $(seq 100); do letterboxed && break; sleep 0.2; done
capture fullscreen
[ "$top" = "0 0 0" ] && [ "$bottom" = "0 0 0" ] ||
  { echo "FAIL: no letterbox bars (top $top, bottom $bottom)"; exit 1; }
[ "$band" != "0 0 0" ] || { echo "FAIL: nothing drawn in the 16:9 band"; exit 1; }

xdotool key --clearmodifiers F11
wait_for_size "$windowed"
sleep 1
capture back

xdotool key --clearmodifiers alt+Return
wait_for_size 720x1560
xdotool key --clearmodifiers alt+Return
wait_for_size "$windowed"

kill -0 "$game_pid" || { echo "FAIL: the game stopped"; cat "$out/game.log"; exit 1; }
echo "PASS: windowed $windowed, fullscreen 720x1560 with bars, back to $windowed; captures in $out"
