#!/usr/bin/env bash
# What an animated page costs in a real X window (Xvfb, Mesa's software GL, a window manager),
# against a yardstick: quoxle-bare-frames drawing a full-screen picture and 333 small quads of
# changing brightness at 60 frames a second, the least that shows a page like the world map
# with its twinkling stars. CPU time over some seconds of each: the yardstick, the world map
# with the daily wheel over it (a new player's first visit), then the world map alone. Runs in
# turns (--rounds), so the machine's load falls on each alike. Not a test; not run in CI.
#   bench/window/animated-cpu.sh [--rounds 3] [--seconds 8] [--game BINARY] [--against BINARY]
# --against times a second game binary (an older build) in the same rounds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=3
seconds=8
game=""
against=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --against) against=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--seconds S] [--game BINARY] [--against BINARY]" >&2; exit 2 ;;
  esac
done
build="$root/build/release"
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" > /dev/null
cmake --build "$build" --target quoxle quoxle-bare-frames > /dev/null
[ -n "$game" ] || game="$build/src/shell/quoxle"
bare="$build/bench/window/quoxle-bare-frames"
picture="$build/assets/Atlases/UI3.png"

out=$(mktemp -d /tmp/quoxle-animated.XXXXXX)
source "$root/tests/window/x-session.sh"
x_session_start 800x1100 "$out"
trap 'x_session_stop; rm -rf "$out"' EXIT
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core the process used over the given seconds.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$1"); sleep "$2"; after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}

yardstick() {
  "$bare" --seconds $((seconds + 4)) "$picture" > "$out/bare.log" 2>&1 &
  local pid=$!
  x_pids+=($pid)
  sleep 2
  cpu_percent "$pid" "$seconds"
  wait "$pid"
}

# Prints "<world map with the wheel> <world map alone>".
game_run() {
  local binary=$1
  rm -rf "$out/data"
  "$binary" --offline --seed 3 --data-dir "$out/data" --world 1 > "$out/game.log" 2>&1 &
  local pid=$!
  x_pids+=($pid)
  for _ in $(seq 150); do grep -qF "Renderer " "$out/game.log" && break; sleep 0.1; done
  x_find_window Quoxle || { echo "no game window" >&2; cat "$out/game.log" >&2; exit 1; }
  sleep 3
  # Back from the level selection to the world map, where the daily wheel opens.
  xdotool key --window "$x_window" Escape
  sleep 3
  local wheel alone
  wheel=$(cpu_percent "$pid" "$seconds")
  # The wheel, not spun, closes.
  xdotool key --window "$x_window" Escape
  sleep 2
  alone=$(cpu_percent "$pid" "$seconds")
  x_capture "$out/world-map.png" "$x_window" 2> /dev/null || true
  kill -TERM "$pid"
  wait "$pid" 2> /dev/null || true
  echo "$wheel $alone"
}

games=("$game")
[ -z "$against" ] || games=("$against" "$game")
echo "animated pages in a window, % of a core over ${seconds} s, $rounds rounds"
printf '%-28s %10s %14s %14s\n' "" "yardstick" "map + wheel" "map alone"
for round in $(seq "$rounds"); do
  bare_cpu=$(yardstick)
  for binary in "${games[@]}"; do
    read -r wheel alone < <(game_run "$binary")
    label=$([ "$binary" = "$against" ] && echo "against" || echo "game")
    printf '%-28s %10s %8s %5.2fx %8s %5.2fx\n' "round $round $label" "$bare_cpu" \
      "$wheel" "$(awk -v a="$wheel" -v b="$bare_cpu" 'BEGIN { print a / b }')" \
      "$alone" "$(awk -v a="$alone" -v b="$bare_cpu" 'BEGIN { print a / b }')"
  done
done
echo "target: each page at most 1.2 x the yardstick"
