#!/usr/bin/env bash
# Start-up of the game against a bare SDL2 + SDL_image + OpenAL program that decodes one 2048²
# atlas, draws one frame and exits (quoxle-bare-startup). Times, as medians of several runs
# taken in turns: start to the first page (the main menu) and start to level 1-1 (--level 1-1),
# each to the first frame that shows the page and to the exit right after it
# (--quit-when-shown), and the peak resident memory; then prints each as a ratio of the bare
# program's in the same run.
#   bench/startup/run.sh [--runs 15] [--window] [--size WxH] [--game BINARY] [--against BINARY]
# Headless by default (the software renderer into memory, OpenAL's null output, as CI runs the
# game); --window opens real windows on $DISPLAY, or on a virtual one when there is none.
# --size opens the game at another size (at 810x1440 and above, the art of twice the
# resolution, and the bare program decodes that of its atlas). --against times a second game
# binary (an older build) in the same turns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=15
window=0
game=""
against=""
size=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --window) window=1; shift ;;
    --game) game=$2; shift 2 ;;
    --against) against=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--window] [--size WxH] [--game BINARY] [--against BINARY]" >&2
       exit 2 ;;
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
width=540
height=960
if [ -n "$size" ]; then
  width=${size%x*}
  height=${size#*x}
fi
# The game's rule: art of twice the resolution when the screen's longer side passes 1280.
longest=$((width > height ? width : height))
suffix=""
[ "$longest" -le 1280 ] || suffix=_Scale2
atlas="$build/assets/Atlases/Themes1$suffix.png"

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
    wrap=(xvfb-run -a -s "-screen 0 $((width + 200))x$((height + 200))x24")
  fi
fi
[ -z "$size" ] || mode+=(--size "$size")
bare_mode+=(--width "$width" --height "$height")

games=("$game")
names=("")
if [ -n "$against" ]; then
  games=("$against" "$game")
  names=(" (against)" "")
fi
commands=()
labels=()
for page in first level; do
  for i in "${!games[@]}"; do
    command=("${games[$i]}" "${mode[@]}" --quit-when-shown --seed 1 --data-dir "$data")
    [ "$page" = first ] || command+=(--level 1-1)
    commands+=(-- "${command[@]}")
    if [ "$page" = first ]; then labels+=("first page${names[$i]}"); else labels+=("level 1-1${names[$i]}"); fi
  done
done

# A returning player's start: the data folder (preferences, the embedded service's store) is
# made by a first run that is not measured.
"${wrap[@]}" "${games[0]}" "${mode[@]}" --quit-when-shown --seed 1 --data-dir "$data" \
  >/dev/null 2>&1

read -r -d '' -a figures < <("${wrap[@]}" "$timer" "$runs" -- "$bare" "${bare_mode[@]}" "$atlas" \
  "${commands[@]}" && printf '\0') || {
  echo "a run failed; run it by hand to see why" >&2
  exit 1
}

label_list=$(IFS='|'; echo "${labels[*]}")
mode_name=headless
[ "$window" = 0 ] || mode_name=window
awk -v runs="$runs" -v mode="$mode_name" \
    -v size="${width}x${height}" -v f="${figures[*]}" -v labels="$label_list" 'BEGIN {
  n = split(f, v, " ")
  count = split(labels, names, "|")
  printf "start-up, median of %d runs each, %s, %s\n", runs, mode, size
  printf "%-24s %9s %9s %9s %9s %9s %9s\n", "", "shown ms", "exit ms", "peak MB", "shown x",
         "exit x", "memory x"
  printf "%-24s %9.1f %9.1f %9.1f\n", "bare program", v[3], v[1], v[2] / 1024
  for (i = 1; i <= count; i++) {
    printf "%-24s %9.1f %9.1f %9.1f %9.2f %9.2f %9.2f\n", names[i], v[3 * i + 3], v[3 * i + 1],
           v[3 * i + 2] / 1024, v[3 * i + 3] / v[3], v[3 * i + 1] / v[1], v[3 * i + 2] / v[2]
  }
  print "targets: first page <= 1.25 x bare headless, <= 1.35 x in a window, both to the first"
  print "frame shown and to the exit; level 1-1 <= 1.5 x; at 810x1440 memory <= 1.5 x"
}'
