# Sourced by the real-window tests: a virtual X display with a window manager, and the game's
# window found, captured, read pixel by pixel and driven with the mouse.
# x_session_start WIDTHxHEIGHT OUT  starts Xvfb and openbox, exports DISPLAY, stops them on exit
#                                   (with every pid added to x_pids); exits 77 if a tool is missing
# x_find_window TITLE               sets x_window to the first window with that exact title
# x_capture FILE [WINDOW]           writes the display (or one window on it) as PNG
# x_pixel X Y [WINDOW]              prints one pixel of the display (or window) as "r g b"
# x_region_sum X Y W H [WINDOW]     a checksum of a rectangle of the display (or window)

x_pids=()
# Waits for them to end: a display still shutting down can be handed to the next test's Xvfb.
x_session_stop() {
  local pid
  for pid in "${x_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${x_pids[@]}"; do wait "$pid" 2> /dev/null || true; done
}

x_session_start() {
  local screen=$1 out=$2 tool
  for tool in Xvfb openbox xdotool xprop xwininfo xwd xwdtopnm pnmtopng pnmcut pnmdepth pnmnoraw; do
    command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  trap x_session_stop EXIT
  # Xvfb picks a free display itself and writes its number once it takes connections: a number
  # chosen here could be taken by a test starting beside this one. A loaded machine may need
  # many seconds for that. Without -noreset the server resets whenever its last client leaves
  # (the checks below are such clients), and one connecting meanwhile may be turned away:
  # openbox then failed to open the display.
  local n="" number="$out/xvfb.display"
  # Made here: the loop below may read it before the background Xvfb's shell has opened it,
  # which under set -e would end the test.
  : > "$number"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3> "$number" \
    > "$out/xvfb.log" 2>&1 &
  x_pids+=($!)
  for _ in $(seq 600); do
    n=$(tr -dc 0-9 < "$number" 2> /dev/null)
    [ -n "$n" ] && break
    kill -0 "${x_pids[-1]}" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$n" ] || { echo "FAIL: Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
  export DISPLAY=:$n
  xdotool getdisplaygeometry > /dev/null 2>&1 || { echo "FAIL: no display :$n"; exit 1; }
  openbox > "$out/openbox.log" 2>&1 &
  x_pids+=($!)
  # xdotool refuses to activate a window until the window manager lists _NET_ACTIVE_WINDOW
  # among what it supports, which openbox does only after it has set up the screen (seconds on
  # a loaded machine).
  local ready=""
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTED 2> /dev/null | grep -q '_NET_ACTIVE_WINDOW' && { ready=1; break; }
    kill -0 "${x_pids[-1]}" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$ready" ] || { echo "FAIL: openbox did not start"; cat "$out/openbox.log"; exit 1; }
}

x_find_window() {
  x_window=""
  for _ in $(seq 150); do
    x_window=$(xdotool search --name "^$1\$" 2> /dev/null | head -1) && [ -n "$x_window" ] && return 0
    sleep 0.2
  done
  return 1
}

# A window's place on the display, "X Y WIDTH HEIGHT". Windows are read from the root's picture,
# since a capture of the window itself gets a GL window's colour channels wrong.
x_window_rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

x_capture() {
  if [ -n "${2:-}" ]; then
    local x y w h
    read -r x y w h < <(x_window_rect "$2")
    xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$x" -top "$y" -width "$w" -height "$h" |
      pnmtopng > "$1"
  else
    xwd -root -silent | xwdtopnm 2> /dev/null | pnmtopng > "$1"
  fi
}

x_pixel() {
  local x=$1 y=$2 wx wy w h
  if [ -n "${3:-}" ]; then
    read -r wx wy w h < <(x_window_rect "$3")
    x=$((x + wx)) y=$((y + wy))
  fi
  xwd -root -silent | xwdtopnm 2> /dev/null |
    pnmcut -left "$x" -top "$y" -width 1 -height 1 | pnmdepth 255 | pnmnoraw | tail -n +4 |
    tr -s ' \n' ' ' | sed 's/^ //;s/ $//'
}

x_region_sum() {
  local x=$1 y=$2 wx wy w h
  if [ -n "${5:-}" ]; then
    read -r wx wy w h < <(x_window_rect "$5")
    x=$((x + wx)) y=$((y + wy))
  fi
  xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$x" -top "$y" -width "$3" -height "$4" |
    md5sum | cut -d' ' -f1
}
