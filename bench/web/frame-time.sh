#!/usr/bin/env bash
# A frame of the largest boards (7 x 5) in the browser against the desktop's headless frame of
# the same level, like for like: both draw every frame of the level opened at once, at 540 x 960,
# with nothing moving, and each frame counts until its picture is drawn (the desktop draws in
# software on its own thread; the browser's time waits for its GPU process). The desktop's time
# per frame is the difference of a long run and a short one. Build both first (a release build,
# and scripts/web-build). Prints both, and the browser's as a multiple of the desktop's.
#   bench/web/frame-time.sh [BUILD_DIR] [SITE_DIR] [LEVEL]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
site=${2:-$root/build/web/game/site}
level=${3:-3-30}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  local frames=$1 start end
  start=$(date +%s%N)
  "$build/src/shell/quoxle" --headless --draw-every-frame --size 540x960 --offline --seed 1 \
    --data-dir "$out/data" --level "$level" --frames "$frames" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}
run 60 >/dev/null  # the data folder made, the files in the page cache
short=$(run 60)
long=$(run 660)
desktop=$(awk -v s="$short" -v l="$long" 'BEGIN { printf "%.3f", (l - s) / 600 / 1000 }')
echo "level $level, desktop headless: $desktop ms a frame (600 frames)"
browser=$(node --experimental-websocket "$root/bench/web/frame-time.mjs" "$build/src/server/quoxle-server" \
  "$site" "${QUOXLE_BENCH_OUT:-$out/browser}" "$level" 600 | tee /dev/stderr | tail -1)
echo "$browser" | awk -v d="$desktop" '{
  match($0, /"browserFrameMs":[0-9.]+/); b = substr($0, RSTART + 17, RLENGTH - 17)
  match($0, /"floorMs":[0-9.]+/); f = substr($0, RSTART + 10, RLENGTH - 10)
  printf "browser median / desktop: %.2f x (budget 2 x); above the cleared canvas: %.2f x\n", b / d, (b - f) / d }'
