#!/usr/bin/env bash
# The game on a 1366x768 laptop screen (Xvfb with a window manager): the first window, its frame
# included, lies inside the screen, so its title bar can be grabbed and the game page's bottom
# bar (moves, pause, hint) is seen; a window made as tall as the screen by hand, and one moved,
# open the same way at the next start, at the place they had. Captures of the screen are kept.
# Usage: laptop-screen.sh QUOXLE_EXECUTABLE [OUTPUT_FOLDER]
set -euo pipefail
game=$(realpath "$1")
out=${2:-$(mktemp -d)}
rm -rf "$out"
mkdir -p "$out"
source "$(dirname "$0")/x-session.sh"
x_session_start 1366x768 "$out"
fail() { echo "FAIL: $*"; x_capture "$out/failed.png" || true; cat "$out/game.log"; exit 1; }

start_game() {
  "$game" --offline --seed 3 --data-dir "$out/data" --level 1-2 > "$out/game.log" 2>&1 &
  game_pid=$!
  x_pids+=($game_pid)
  # SDL replaces the window it first makes as it creates the renderer.
  for _ in $(seq 150); do grep -qF "Renderer " "$out/game.log" && break; sleep 0.1; done
  x_find_window Quoxle || fail "no game window"
}
stop_game() {
  kill "$game_pid"
  wait "$game_pid" || true
}
# The framed window: "LEFT TOP RIGHT BOTTOM" on the screen, from the client area and the frame
# the window manager reports.
framed() {
  local x y w h extents
  read -r x y w h < <(x_window_rect "$x_window")
  extents=$(xprop -id "$x_window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
  [ -n "$extents" ] || return 1
  read -r left right top bottom <<< "$extents"
  echo $((x - left)) $((y - top)) $((x + w + right)) $((y + h + bottom))
}
# Waits until the framed window lies inside the screen, its frame told.
expect_inside() {
  local l t r b
  for _ in $(seq 100); do
    if read -r l t r b < <(framed) && [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1366 ] &&
      [ "$b" -le 768 ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "$1: the framed window is at $(framed || echo unknown), not inside 1366x768"
}

start_game
expect_inside "first start"
sleep 3  # the loading scene and the level's fade
x_capture "$out/first-start.png"
read -r _ _ width height < <(x_window_rect "$x_window")
# 9:16 kept, to within a pixel of rounding.
[ $((width * 16 / 9 - height)) -le 2 ] && [ $((height - width * 16 / 9)) -le 2 ] ||
  fail "the window is ${width}x${height}, not 9:16"
stop_game

# Made as tall as the screen by hand (its frame then overflows), then started again.
start_game
expect_inside "second start"
xdotool windowsize --sync "$x_window" 430 768 || true
sleep 1
stop_game
start_game
expect_inside "after a resize to the screen's height"
stop_game

# Moved to the left edge: the next start opens there.
start_game
expect_inside "third start"
xdotool windowmove --sync "$x_window" 0 0 || true
sleep 1
read -r moved_x moved_y _ _ < <(x_window_rect "$x_window")
stop_game
start_game
expect_inside "after a move"
sleep 3
read -r x y _ _ < <(x_window_rect "$x_window")
[ "$x" = "$moved_x" ] && [ "$y" = "$moved_y" ] || fail "opened at $x,$y, not where it was ($moved_x,$moved_y)"
x_capture "$out/after-move.png"
stop_game
echo "PASS: a ${width}x${height} window inside a 1366x768 screen, kept there across starts; captures in $out"
