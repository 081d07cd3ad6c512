#!/usr/bin/env bash
# A frame of the largest boards (7 x 5) in the browser against the desktop's headless frame of
# the same level: the desktop game, headless, draws every frame of a level opened at once; its
# time per frame is the difference of a long run and a short one. Build both first
# (a release build, and scripts/web-build).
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
  "$build/src/shell/quoxle" --headless --draw-every-frame --offline --seed 1 --data-dir "$out/data" \
    --level "$level" --frames "$frames" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}
short=$(run 60)
long=$(run 660)
awk -v s="$short" -v l="$long" -v level="$level" \
  'BEGIN { printf "level %s, desktop headless: %.2f ms a frame (600 frames)\n", level, (l - s) / 600 / 1000 }'
node --experimental-websocket "$root/bench/web/frame-time.mjs" "$build/src/server/quoxle-server" "$site" \
  "${QUOXLE_BENCH_OUT:-$out/browser}" "$level" 600
