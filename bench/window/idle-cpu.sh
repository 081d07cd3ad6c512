#!/usr/bin/env bash
# What the game costs sitting idle in a real X window (Xvfb, Mesa's software GL, a window
# manager): CPU time over 10 s on a level page, then minimised, and the session's peak memory.
# Run once with the renderer's vsync and once with vsync turned off, where only the frame
# limiter keeps the game from drawing flat out. Not a test; not run in CI.
# Usage: bench/window/idle-cpu.sh [QUOXLE_EXECUTABLE] (default: build/release/src/shell/quoxle)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$root/build/release/src/shell/quoxle}
seconds=${IDLE_SECONDS:-10}
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

export DISPLAY=:$((100 + RANDOM % 800))
Xvfb "$DISPLAY" -screen 0 1080x1920x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core used by the process over the given seconds.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$1"); sleep "$2"; after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}

run() {
  local label=$1 vsync=$2
  rm -rf "$work/data"
  SDL_RENDER_VSYNC=$vsync "$game" --offline --data-dir "$work/data" --level 1-3 \
    > "$work/game.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Quoxle$' 2> /dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  sleep 4  # start-up, the level page's entrance
  local idle minimised
  idle=$(cpu_percent "$pid" "$seconds")
  xdotool windowminimize "$window"
  sleep 1
  minimised=$(cpu_percent "$pid" "$seconds")
  xdotool windowmap "$window" 2> /dev/null || true
  xdotool windowactivate "$window" 2> /dev/null || true
  sleep 1
  local rss
  rss=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" 2> /dev/null || true
  printf '%-22s idle %6s %% of a core   minimised %5s %%   peak RSS %6.1f MiB\n' \
    "$label" "$idle" "$minimised" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
  grep -h -E 'Renderer|Frames:' "$work/game.log" | sed 's/^/    /' || true
}

echo "quoxle idle on level 1-3 for ${seconds} s ($game)"
run "vsync as reported" 1
run "vsync turned off" 0
