#!/usr/bin/env bash
# A new player in a real X window (Xvfb, a window manager, the game's own renderer): real mouse
# clicks and drags take the title screen's play button into level 1-1, whose moves tutorial is
# played to its star (one refused slide, then R1, D1, R0, R2). The stored progress must hold the
# won level; captures of the window are kept.
# Usage: first-level.sh QUOXLE_EXECUTABLE [OUTPUT_FOLDER]
set -euo pipefail
game=$(realpath "$1")
out=${2:-$(mktemp -d)}
rm -rf "$out"
mkdir -p "$out"
command -v sqlite3 > /dev/null || { echo "SKIP: sqlite3 is not installed"; exit 77; }
source "$(dirname "$0")/x-session.sh"
x_session_start 800x1100 "$out"
fail() { echo "FAIL: $*"; x_capture "$out/failed.png" || true; cat "$out/game.log"; exit 1; }

cd "$out"
wait_for_log() {
  for _ in $(seq 150); do grep -qF "$1" game.log && return 0; sleep 0.1; done
  fail "no \"$1\" in the game's log"
}
LC_ALL=en_US.UTF-8 "$game" --offline --seed 3 --data-dir "$out/data" > "$out/game.log" 2>&1 &
game_pid=$!
x_pids+=($game_pid)
# SDL replaces the window it first makes with one that has an OpenGL surface, as it creates the
# renderer: the window to drive is the one there once the renderer is.
wait_for_log "Renderer "
x_find_window Quoxle || fail "no game window"

# Stage coordinates (design units, origin at the centre, y up, 1280 units from top to bottom)
# to pixels of the window, which a first start opens at 9:16.
read -r width height < <(xdotool getwindowgeometry "$x_window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
px() { echo $(( width / 2 + $1 * height / 1280 )) $(( height / 2 - $2 * height / 1280 )); }
click() {
  read -r x y < <(px "$1" "$2")
  xdotool mousemove --window "$x_window" "$x" "$y" mousedown 1
  sleep 0.05
  xdotool mouseup 1
}
# A finger drag: down, a move every 20 ms along the line for 0.2 s, up.
drag() {
  local x0 y0 x1 y1 i
  read -r x0 y0 < <(px "$1" "$2")
  read -r x1 y1 < <(px "$3" "$4")
  xdotool mousemove --window "$x_window" "$x0" "$y0" mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove --window "$x_window" $(( x0 + (x1 - x0) * i / 10 )) $(( y0 + (y1 - y0) * i / 10 ))
    sleep 0.02
  done
  xdotool mouseup 1
}
# The title screen is up when its play button (green) is drawn.
wait_for_play_button() {
  local r g b
  read -r x y < <(px -100 -225)
  for _ in $(seq 150); do
    # Before the window is mapped there is nothing to read.
    read -r r g b < <(x_pixel "$x" "$y" "$x_window" 2> /dev/null || echo 0 0 0) || true
    [ "${g:-0}" -gt $(( ${r:-0} + 40 )) ] && [ "${g:-0}" -gt $(( ${b:-0} + 40 )) ] && return 0
    sleep 0.1
  done
  fail "the title screen's play button never showed"
}

# The move counter's digit (at stage -121, -553), whose picture changes with every move taken.
counter() {
  read -r x y < <(px -121 -553)
  x_region_sum $(( x - 20 )) $(( y - 25 )) 40 50 "$x_window"
}
# A move: the drag, then the counter must change within 5 s, then the slide's animation ends.
move() {
  local before
  before=$(counter)
  drag "$@"
  for _ in $(seq 50); do [ "$(counter)" != "$before" ] && { sleep 0.6; return 0; }; sleep 0.1; done
  fail "the drag $* was not taken as a move"
}
# The lesson's first card is up when its blank cream middle shows.
wait_for_card() {
  local r g b
  read -r x y < <(px -200 40)
  for _ in $(seq 100); do
    read -r r g b < <(x_pixel "$x" "$y" "$x_window" 2> /dev/null || echo 0 0 0) || true
    [ "${r:-0}" -gt 230 ] && [ "${g:-0}" -gt 230 ] && [ "${b:-0}" -gt 210 ] && return 0
    sleep 0.1
  done
  fail "the lesson's first card never showed"
}

wait_for_play_button
sleep 0.4  # the menu's fade-in: buttons take touches once it is over
x_capture title.png "$x_window"
click 0 -225
wait_for_log "First game: level 1-1"
wait_for_card
sleep 0.5  # the card's own fade
x_capture tutorial.png "$x_window"
# The 4 x 3 board's squares are 210 units, its centre at y = 35: rows at y = -280 (row 0),
# -70, 140 and 350, columns at x = -210, 0, 210. Each drag starts in the middle of a square.
drag -210 -70 -210 80   # hides the card; refused as a move, the lesson asks for R1
sleep 1
move -210 -70 -60 -70   # R1
move 0 -70 0 -220       # D1
move 0 -280 150 -280    # R0
drag 0 140 150 140      # R2 wins
wait_for_log "level 1-1 reached state 2"
sleep 2  # the result summary
x_capture won.png "$x_window"
kill -0 "$game_pid" 2> /dev/null || fail "the game stopped"

# The progress store has the won level, with its four moves, once the game has written it.
progress=""
for _ in $(seq 50); do
  progress=$(sqlite3 "file:$out/data/preferences.sqlite?mode=ro" \
    "SELECT value FROM preferences WHERE key = 'PlayerProgress'" 2> /dev/null || true)
  grep -qF '"CamLvlSta":"1-1:2,"' <<< "$progress" && break
  sleep 0.1
done
grep -qF '"CamLvlSta":"1-1:2,"' <<< "$progress" || fail "stored progress: $progress"
grep -qF '"CamLvlNbM":"1-1:4,"' <<< "$progress" || fail "stored move count: $progress"
echo "PASS: level 1-1 won with the mouse in a $(sed -n 's/^Renderer \([^,]*\).*/\1/p' game.log) window of ${width}x${height}; captures in $out"
