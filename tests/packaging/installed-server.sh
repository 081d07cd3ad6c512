#!/usr/bin/env bash
# The level service's Debian package, made by cpack from this build tree and unpacked into a
# scratch root (no root rights, nothing installed on the machine): its systemd unit starts the
# packaged program and passes systemd's checks, its example settings are where the README sends
# operators, and the unpacked quoxle-server, run from another folder with the example settings
# file, starts, answers on loopback, stores a level and stops cleanly on SIGTERM.
# Usage: installed-server.sh BUILD_DIR [OUTPUT_FOLDER]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
command -v dpkg-deb > /dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }
command -v curl > /dev/null || { echo "SKIP: curl is not installed"; exit 77; }
rm -rf "$out"
mkdir -p "$out/elsewhere" "$out/state"
server_pid=
stop_server() {
  [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
}
trap stop_server EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out/pkg" -D CPACK_COMPONENTS_ALL=server \
  > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/pkg/quoxle-server_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = quoxle-server ] || fail "$deb is not the service's package"
dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "no library dependencies: $(dpkg-deb -f "$deb" Depends)"
root=$out/root
dpkg-deb -x "$deb" "$root"

unit=$root/usr/lib/systemd/system/quoxle-server.service
examples=$root/usr/share/doc/quoxle-server/examples
for f in "$root/usr/bin/quoxle-server" "$unit" "$examples/quoxle-server.default" \
         "$examples/config.json"; do
  [ -e "$f" ] || fail "the package has no ${f#"$root"}"
done
dpkg-deb -c "$deb" > "$out/contents.txt"
if grep -q "usr/bin/quoxle$\|usr/share/quoxle/" "$out/contents.txt"; then
  fail "the service's package holds the game"
fi
# Its maintainer scripts are sound shell and act only where systemd runs.
dpkg-deb -e "$deb" "$out/control"
for script in postinst prerm postrm; do
  [ -x "$out/control/$script" ] || fail "the package has no executable $script"
  sh -n "$out/control/$script" || fail "$script does not parse"
  grep -q '/run/systemd/system' "$out/control/$script" || fail "$script does not check for systemd"
done
# The unit starts the packaged program, with the options of the settings file once there is one.
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[ "$exec_start" = '/usr/bin/quoxle-server $QUOXLE_SERVER_OPTIONS' ] || fail "ExecStart=$exec_start"
grep -qx 'EnvironmentFile=-/etc/default/quoxle-server' "$unit" || fail "the unit reads no settings file"
if command -v systemd-analyze > /dev/null; then
  # Checked on this machine, whose /usr/bin has no quoxle-server: pointed at the unpacked one.
  mkdir -p "$out/verify"
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" > "$out/verify/quoxle-server.service"
  # It reports a setting it cannot read, and ignores it, with a line but a status of 0.
  systemd-analyze verify "$out/verify/quoxle-server.service" > "$out/verify.log" 2>&1 &&
    [ ! -s "$out/verify.log" ] || { cat "$out/verify.log"; fail "systemd-analyze verify"; }
  # What the service may reach beyond its needs, scored 0 (nothing) to 10 (everything).
  systemd-analyze security --offline=true --threshold=30 "$out/verify/quoxle-server.service" \
    > "$out/security.log" 2>&1 ||
    { grep -E '✗|Overall' "$out/security.log"; fail "systemd-analyze security: exposure above 3.0"; }
else
  echo "note: systemd-analyze is not installed, the unit not verified"
fi
# The unit's own options and every example line of the settings file are ones the program takes
# (the machine's addresses, files and database swapped for scratch ones; --explain exits once
# they are read).
unit_options=$(sed -n 's/^Environment="QUOXLE_SERVER_OPTIONS=\(.*\)"$/\1/p' "$unit")
[ -n "$unit_options" ] || fail "the unit sets no QUOXLE_SERVER_OPTIONS"
example_options=$(sed -n 's/^#QUOXLE_SERVER_OPTIONS="\(.*\)"$/\1/p' "$examples/quoxle-server.default")
[ -n "$example_options" ] || fail "the settings file has no example options"
while IFS= read -r line; do
  read -r -a options <<< "$line"
  for i in "${!options[@]}"; do
    case ${options[$i]} in
      --listen) options[i + 1]=127.0.0.1:0 ;;
      --db) options[i + 1]=sqlite:$out/state/example.db ;;
      --config) options[i + 1]=$examples/config.json ;;
    esac
  done
  "$root/usr/bin/quoxle-server" "${options[@]}" --explain > "$out/example.log" 2>&1 ||
    { cat "$out/example.log"; fail "these options are refused: $line"; }
done <<< "$unit_options
$example_options"

# Run from another folder as the unit would, on a free port, with the example settings file.
cd "$out/elsewhere"
# Made before the program starts: the background job's redirect may come after the first look.
: > "$out/server.log"
"$root/usr/bin/quoxle-server" --listen 127.0.0.1:0 --db "sqlite:$out/state/levels.db" \
  --config "$examples/config.json" --threads 1 > "$out/server.log" 2>&1 &
server_pid=$!
port=
# A minute at most: a loaded machine can take many seconds to start a sanitized build.
for _ in $(seq 1200); do
  port=$(sed -n 's/^quoxle-server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out/server.log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2> /dev/null || break
  sleep 0.05
done
[ -n "$port" ] || { cat "$out/server.log"; fail "the unpacked quoxle-server did not start"; }
url=http://127.0.0.1:$port

[ "$(curl -sS "$url/ready")" = ready ] || fail "ready: $(curl -sS "$url/ready")"
# Answers are read whole before they are searched: grep -q leaves at its first match, and a curl
# still writing then fails the pipeline.
curl -sS -o "$out/config.json" "$url/config"
grep -qF '"ServerURL":"http://levels.example.org/"' "$out/config.json" ||
  fail "the example settings file was not served: $(cat "$out/config.json")"
# A level posted as the game posts it is stored: its number comes back (scrambled, as the game
# reads it) and the level count rises.
level='{"WI":1,"NR":3,"NC":3,"GM":"...01....","SM":"01.......","S":"U0U1","CI":"1001","CN":"Ada"}'
status=$(curl -sS -o "$out/post.txt" -w '%{http_code}' --data-urlencode "json=$level" \
  "$url/level?t=1&p=QXDESKTOP1&v=351")
[ "$status" = 200 ] || fail "posting a level answered $status: $(cat "$out/post.txt")"
curl -sS -o "$out/metrics.txt" "$url/metrics"
grep -qx 'quoxle_levels 1' "$out/metrics.txt" || fail "the level was not counted"

kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=
[ "$status" -eq 0 ] || { cat "$out/server.log"; fail "quoxle-server exited with $status on SIGTERM"; }
grep -q "stopping" "$out/server.log" || { cat "$out/server.log"; fail "no clean stop"; }
[ -s "$out/state/levels.db" ] || fail "no database written"
echo "PASS: $(basename "$deb") unpacked into $root serves on loopback and stops on SIGTERM"
