#!/usr/bin/env bash
# A second start on the data folder of a running game (Xvfb with a window manager): the running
# game, minimised, comes back to the front, the second start opens no game of its own and tells
# the player so in a message box, which Enter closes. Captures of the screen are kept.
# Usage: second-start.sh QUOXLE_EXECUTABLE [OUTPUT_FOLDER]
set -euo pipefail
game=$(realpath "$1")
out=${2:-$(mktemp -d)}
rm -rf "$out"
mkdir -p "$out"
source "$(dirname "$0")/x-session.sh"
x_session_start 1366x768 "$out"
fail() { echo "FAIL: $*"; x_capture "$out/failed.png" || true; tail -n 20 "$out"/*.log; exit 1; }

"$game" --offline --data-dir "$out/data" > "$out/first.log" 2>&1 &
first_pid=$!
x_pids+=($first_pid)
for _ in $(seq 150); do grep -qF "Renderer " "$out/first.log" && break; sleep 0.1; done
x_find_window Quoxle || fail "no game window"
first_window=$x_window
sleep 2  # the loading scene
hidden() { xprop -id "$first_window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
xdotool windowminimize --sync "$first_window"
for _ in $(seq 50); do hidden && break; sleep 0.1; done
hidden || fail "the first game's window did not minimise"

LC_ALL=en_US.UTF-8 "$game" --offline --data-dir "$out/data" > "$out/second.log" 2>&1 &
second_pid=$!
x_pids+=($second_pid)
# The first window comes back...
for _ in $(seq 100); do hidden || break; sleep 0.1; done
hidden && fail "the first game's window stayed minimised"
# ...and the second start shows a box: another window of that name, while no game of its own.
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Quoxle$' 2> /dev/null | grep -vx "$first_window" |
    head -1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the second start shows no message"
sleep 1
x_capture "$out/second-start.png"
grep -qF "already open" "$out/second.log" || fail "the second start does not say why"
grep -qF "Renderer " "$out/second.log" && fail "the second start opened a game"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
for _ in $(seq 100); do kill -0 "$second_pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$second_pid" 2> /dev/null && fail "Enter did not close the message"
status=0
wait "$second_pid" || status=$?
[ "$status" -eq 0 ] || fail "the second start exited with $status"
kill -0 "$first_pid" 2> /dev/null || fail "the first game stopped"
echo "PASS: a second start brought the first window forward and said so; captures in $out"
