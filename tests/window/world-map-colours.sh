#!/usr/bin/env bash
# The world map with a new player's daily wheel over it, then alone, drawn by the game's own
# window renderer (OpenGL, on a virtual X display) and headless (the software renderer): the
# plain colours come out the same in both: the map's sky, and the map under the wheel's
# translucent shade.
# Usage: world-map-colours.sh QUOXLE_EXECUTABLE [OUTPUT_FOLDER]
set -euo pipefail
game=$(realpath "$1")
out=${2:-$(mktemp -d)}
rm -rf "$out"
mkdir -p "$out"
command -v pngtopnm > /dev/null || { echo "SKIP: pngtopnm is not installed"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
cd "$out"

# Points on the left edge, outside the wheel's frame and the worlds' names; a twinkling star
# may lie on one of them, so most of them must match.
points=(8,150 8,300 8,620 8,700 8,850)
png_pixel() {
  pngtopnm "$1" | pnmcut -left "$2" -top "$3" -width 1 -height 1 | pnmdepth 255 | pnmnoraw |
    tail -n +4 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'
}
# Counts the points where the first picture's pixel is within the given distance of the
# second's on every channel, but not equal to it when "differs" is asked.
matching() {
  local window=$1 headless=$2 within=$3 differs=${4:-} n=0 x y
  for p in "${points[@]}"; do
    x=${p%,*} y=${p#*,}
    read -r r g b < <(png_pixel "$window" "$x" "$y")
    read -r hr hg hb < <(png_pixel "$headless" "$x" "$y")
    echo "  ($x,$y) window $r $g $b, headless $hr $hg $hb" >&2
    [ -z "$differs" ] || [ "$r $g $b" != "$hr $hg $hb" ] || continue
    if [ $(( (r - hr) ** 2 <= within ** 2 && (g - hg) ** 2 <= within ** 2 &&
             (b - hb) ** 2 <= within ** 2 )) = 1 ]; then
      n=$((n + 1))
    fi
  done
  echo "$n"
}

cat > map.script << 'SCRIPT'
wait 3
key escape
wait 3
key escape
wait 2
screenshot map.png
SCRIPT
# Headless first, away from any display (a headless game needs none).
env -u DISPLAY "$game" --headless --offline --seed 3 --data-dir "$out/headless" --world 1 \
  --script map.script > headless.log 2>&1 || { cat headless.log; echo "FAIL: the headless run"; exit 1; }

source "$here/x-session.sh"
x_session_start 800x1100 "$out"
fail() { echo "FAIL: $*"; x_capture "$out/failed.png" || true; cat "$out/game.log"; exit 1; }

"$game" --offline --seed 3 --data-dir "$out/data" --world 1 > "$out/game.log" 2>&1 &
x_pids+=($!)
for _ in $(seq 150); do grep -qF "Renderer " game.log && break; sleep 0.1; done
x_find_window Quoxle || fail "no game window"
sleep 3
xdotool key --window "$x_window" Escape
sleep 3
x_capture wheel-window.png "$x_window"
xdotool key --window "$x_window" Escape
sleep 2
x_capture map-window.png "$x_window"
echo "the map alone, as headless:"
[ "$(matching map-window.png map.png 3)" -ge 4 ] || fail "the map's colours differ from the headless ones"
# The wheel's shade darkens the map over seconds: under it the map shows through, darker.
echo "the wheel's shade, translucent over the map:"
[ "$(matching wheel-window.png map.png 40 differs)" -ge 4 ] ||
  fail "the map does not show through the wheel's shade"
echo "PASS"
