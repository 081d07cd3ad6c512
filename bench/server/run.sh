#!/usr/bin/env bash
# Load test of the level service on loopback with wrk, beside nginx serving a file of the same
# size as the list page (the ceiling). Builds a release quoxle-server, seeds a fresh SQLite
# store (or the PostgreSQL database given with --db), and prints wrk's figures.
#   bench/server/run.sh [--db postgresql://...] [--duration 10s] [--threads N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
duration=10s
server_threads=4
db=""
while [ $# -gt 0 ]; do
  case "$1" in
    --db) db=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --threads) server_threads=$2; shift 2 ;;
    *) echo "usage: $0 [--db URL] [--duration 10s] [--threads N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps"
if ! command -v nginx >/dev/null; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends nginx-light
fi

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quoxle-server quoxle-server-seed >/dev/null

work=$(mktemp -d /tmp/quoxle-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "$db" ] || db="sqlite:$work/levels.db"

echo "seeding $db"
"$build/bench/server/quoxle-server-seed" "$db" 1000 10000 > "$work/data.lua"
export QUOXLE_BENCH_DATA="$work/data.lua" QUOXLE_BENCH_DIR="$here"

port=18188
"$build/src/server/quoxle-server" --listen "127.0.0.1:$port" --db "$db" \
  --threads "$server_threads" --writes-per-minute 0 --no-access-log &
pids+=($!)
sleep 1

# The ceiling: nginx with as many workers, serving a file as large as the list answer.
player=$(awk -F'"' '/^    "/ { print $2; exit }' "$work/data.lua")
mkdir -p "$work/www"
curl -s "http://127.0.0.1:$port/level/recent/$player/1/1?t=1&p=QXDESKTOP1&v=351" > "$work/www/page"
echo "list page: $(wc -c < "$work/www/page") bytes"
cat > "$work/nginx.conf" <<CONF
worker_processes $server_threads;
pid $work/nginx.pid;
error_log $work/nginx.log;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $work; proxy_temp_path $work; fastcgi_temp_path $work;
  uwsgi_temp_path $work; scgi_temp_path $work;
  server { listen 127.0.0.1:18189; root $work/www; }
}
CONF
nginx -c "$work/nginx.conf" &
pids+=($!)
sleep 0.5

runs=0
run() {
  local title=$1; shift
  runs=$((runs + 1))
  echo "== $title"
  QUOXLE_BENCH_RUN=$runs wrk --latency "$@" |
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +(50|99)%|Latency '
}
for connections in 64 256; do
  run "nginx, same size file, $connections connections" -t 2 -c "$connections" -d "$duration" \
    "http://127.0.0.1:18189/page"
  run "list page, $connections connections" -t 2 -c "$connections" -d "$duration" \
    -s "$here/list.lua" "http://127.0.0.1:$port"
  run "mix, $connections connections" -t 2 -c "$connections" -d "$duration" \
    -s "$here/mix.lua" "http://127.0.0.1:$port"
done
# A fixed rate (256 connections, one request each 25 ms = about 10000 per second): plain wrk
# runs flat out and so understates the tail a steady load sees.
for script in list mix; do
  QUOXLE_BENCH_DELAY_MS=25 run "$script at about 10000 requests/s, 256 connections" -t 2 -c 256 \
    -d "$duration" -s "$here/$script.lua" "http://127.0.0.1:$port"
done
