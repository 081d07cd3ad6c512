#!/usr/bin/env bash
# Load test of the level service on loopback with wrk, beside nginx serving a file of the same
# bytes as the list page (the ceiling), both pinned to the same cores and wrk to others. Builds
# a release quoxle-server, seeds a fresh SQLite store (or the PostgreSQL database given with
# --db), and prints wrk's figures and the service's throughput as a ratio of nginx's.
# --busy-disk runs a neighbour beside it that writes and syncs a file over and over on the
# store's disk, as other programs on a shared machine do: the service's syncs then take long.
# --access-log runs both with their access logs on, as operators do: the service's to a file
# through its standard error, nginx's buffered. --connections "256" runs the flat-out runs with
# that many connections only (default "64 256"); --rate 20000 sets the fixed rate of the last two
# runs (default about 10000 requests/s).
#   bench/server/run.sh [--db postgresql://...] [--duration 10s] [--server BINARY]
#                       [--cores 2,3] [--wrk-cores 4,5] [--busy-disk] [--access-log]
#                       [--connections "64 256"] [--rate 10000]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
duration=10s
db=""
server=""
busy_disk=""
access_log=""
connection_counts="64 256"
fixed_rate=10000
# Two cores for the service (and nginx, in turn), two others for wrk.
mapfile -t usable < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (i = $1; i <= $2; i++) print i; else print $1 }')
cores="${usable[0]},${usable[1]}"
wrk_cores="${usable[2]},${usable[3]}"
while [ $# -gt 0 ]; do
  case "$1" in
    --db) db=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --wrk-cores) wrk_cores=$2; shift 2 ;;
    --busy-disk) busy_disk=1; shift ;;
    --access-log) access_log=1; shift ;;
    --connections) connection_counts=$2; shift 2 ;;
    --rate) fixed_rate=$2; shift 2 ;;
    *) echo "usage: $0 [--db URL] [--duration 10s] [--server BINARY] [--cores A,B] [--wrk-cores C,D] [--busy-disk] [--access-log] [--connections \"64 256\"] [--rate 10000]" >&2
       exit 2 ;;
  esac
done
threads=$(echo "$cores" | tr ',' '\n' | wc -l)

command -v wrk >/dev/null || "$root/scripts/install-deps"
if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends nginx-light
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quoxle-server quoxle-server-seed >/dev/null
[ -n "$server" ] || server="$build/src/server/quoxle-server"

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
options=(--listen "127.0.0.1:$port" --db "$db" --threads "$threads" --writes-per-minute 0)
[ -n "$access_log" ] || options+=(--no-access-log)
# wrk's connections all come from one address.
if "$server" --help | grep -q -- --max-connections-per-address; then
  options+=(--max-connections-per-address 0)
fi
taskset -c "$cores" "$server" "${options[@]}" 2> "$work/service.log" &
pids+=($!)
sleep 1

# The ceiling: nginx with as many workers on the same cores, serving the list page's bytes.
player=$(awk -F'"' '/^    "/ { print $2; exit }' "$work/data.lua")
mkdir -p "$work/www"
curl -s "http://127.0.0.1:$port/level/recent/$player/1/1?t=1&p=QXDESKTOP1&v=351" > "$work/www/page"
echo "service on cores $cores, nginx on the same, wrk on $wrk_cores; list page: $(wc -c < "$work/www/page") bytes"
cat > "$work/nginx.conf" <<CONF
worker_processes $threads;
pid $work/nginx.pid;
error_log $work/nginx.log;
daemon off;
events { worker_connections 4096; }
http {
  $([ -n "$access_log" ] && echo "access_log $work/access.log combined buffer=64k flush=1s;" || echo "access_log off;")
  keepalive_requests 1000000;
  client_body_temp_path $work; proxy_temp_path $work; fastcgi_temp_path $work;
  uwsgi_temp_path $work; scgi_temp_path $work;
  server { listen 127.0.0.1:18189; root $work/www; }
}
CONF
taskset -c "$cores" "$nginx" -c "$work/nginx.conf" &
pids+=($!)
sleep 0.5
if [ -n "$busy_disk" ]; then
  # Off the measured cores: only the disk is shared.
  taskset -c "$wrk_cores" bash -c "while :; do dd if=/dev/zero of='$work/neighbour' bs=1M count=64 \
    conv=fdatasync status=none; done" &
  pids+=($!)
  echo "a neighbour writes and syncs 64 MiB at a time on the same disk"
fi

runs=0
declare -A rate p99
# run KEY TITLE wrk-arguments...: prints wrk's figures, keeps requests/s and p99.
run() {
  local key=$1 title=$2; shift 2
  runs=$((runs + 1))
  echo "== $title"
  QUOXLE_BENCH_RUN=$runs taskset -c "$wrk_cores" wrk --latency "$@" > "$work/out"
  grep -E 'Requests/sec|Non-2xx|Socket errors|^ +(50|99)%' "$work/out" || true
  rate[$key]=$(awk '/Requests\/sec/ { print $2 }' "$work/out")
  p99[$key]=$(awk '$1 == "99%" { print $2 }' "$work/out")
}
for connections in $connection_counts; do
  run "nginx$connections" "nginx, same bytes, $connections connections" -t 2 -c "$connections" \
    -d "$duration" -s "$here/nginx.lua" "http://127.0.0.1:18189"
  run "list$connections" "list page, $connections connections" -t 2 -c "$connections" \
    -d "$duration" -s "$here/list.lua" "http://127.0.0.1:$port"
  run "mix$connections" "mix, $connections connections" -t 2 -c "$connections" -d "$duration" \
    -s "$here/mix.lua" "http://127.0.0.1:$port"
done
# A fixed rate (256 connections, each waiting 25 ms between requests = about 10000 per second):
# plain wrk runs flat out and so understates the tail a steady load sees.
delay_ms=$(awk -v r="$fixed_rate" 'BEGIN { printf "%.0f", 256 * 1000 / r }')
for script in list mix; do
  QUOXLE_BENCH_DELAY_MS=$delay_ms run "${script}Rate" "$script at about $fixed_rate requests/s, 256 connections" \
    -t 2 -c 256 -d "$duration" -s "$here/$script.lua" "http://127.0.0.1:$port"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "== summary (service / nginx, same run)"
for connections in $connection_counts; do
  echo "$connections connections: list $(ratio "${rate[list$connections]}" "${rate[nginx$connections]}") x nginx (p99 ${p99[list$connections]}, nginx ${p99[nginx$connections]}), mix ${rate[mix$connections]} req/s (p99 ${p99[mix$connections]})"
done
echo "at ~$fixed_rate/s: list ${rate[listRate]} req/s p99 ${p99[listRate]}; mix ${rate[mixRate]} req/s p99 ${p99[mixRate]}"
