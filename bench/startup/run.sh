#!/usr/bin/env bash
# Start-up of the game against a bare SDL2 + SDL_image + OpenAL program that decodes one 2048²
# atlas, draws one frame and exits (quoxle-bare-startup). Times, as medians of several runs
# taken in turns: start to the first page (the main menu) and start to level 1-1 (--level 1-1),
# each to the exit after the first frame that shows the page (--quit-when-shown), and the peak
# resident memory; then prints each as a ratio of the bare program's in the same run.
#   bench/startup/run.sh [--runs 15] [--window] [--game BINARY]
# Headless by default (the software renderer into memory, OpenAL's null output, as CI runs the
# game); --window opens real windows on $DISPLAY, or on a virtual one when there is none.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=15
window=0
game=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --window) window=1; shift ;;
    --game) game=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--window] [--game BINARY]" >&2; exit 2 ;;
  esac
done

build="$root/build/release"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" --target quoxle quoxle-bare-startup quoxle-startup-timer >/dev/null
[ -n "$game" ] || game="$build/src/shell/quoxle"
timer="$build/bench/startup/quoxle-startup-timer"
bare="$build/bench/startup/quoxle-bare-startup"
atlas="$build/assets/Atlases/Themes1.png"

work=$(mktemp -d /tmp/quoxle-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
data="$work/data"

# Headless frames are drawn only for screenshots unless asked: every frame is drawn here, as a
# window draws them and as the bare program draws its one.
mode=(--headless --draw-every-frame)
bare_mode=(--headless)
wrap=()
if [ "$window" = 1 ]; then
  mode=()
  bare_mode=()
  if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || "$root/scripts/install-deps"
    wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
fi
first=("$game" "${mode[@]}" --quit-when-shown --seed 1 --data-dir "$data")
level=("${first[@]}" --level 1-1)

# A returning player's start: the data folder (preferences, the embedded service's store) is
# made by a first run that is not measured.
"${wrap[@]}" "${first[@]}" >/dev/null 2>&1

read -r -d '' -a figures < <("${wrap[@]}" "$timer" "$runs" -- "$bare" "${bare_mode[@]}" "$atlas" \
  -- "${first[@]}" -- "${level[@]}" && printf '\0') || {
  echo "a run failed; run it by hand to see why" >&2
  exit 1
}

awk -v runs="$runs" -v mode="$([ "$window" = 1 ] && echo window || echo headless)" \
    -v f="${figures[*]}" 'BEGIN {
  n = split(f, v, " ")
  printf "start-up, median of %d runs each, %s, 540x960\n", runs, mode
  printf "%-14s %9s %9s %12s %12s\n", "", "ms", "peak MB", "time x bare", "memory x bare"
  printf "%-14s %9.1f %9.1f\n", "bare program", v[1], v[2] / 1024
  split("first page|level 1-1", names, "|")
  split("2|2.5", targets, "|")
  for (i = 1; i <= 2; i++) {
    t = v[2 * i + 1] / v[1]
    m = v[2 * i + 2] / v[2]
    printf "%-14s %9.1f %9.1f %12.2f %12.2f   %s\n", names[i], v[2 * i + 1], v[2 * i + 2] / 1024,
           t, m, (t <= targets[i] && m <= 3) ? "within target" : "over target"
  }
  print "targets: first page <= 2 x bare, level 1-1 <= 2.5 x, peak memory <= 3 x"
}'
