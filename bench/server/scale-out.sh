#!/usr/bin/env bash
# Throughput of 1, 2 and 3 level service processes on one PostgreSQL database behind nginx,
# all on loopback: a throwaway PostgreSQL cluster (fsync off), seeded as bench/server/run.sh
# seeds, each service process pinned to cores of its own with its default threads and its
# access log on, nginx and wrk pinned to others. Prints wrk's figures for the list page and the
# mix through the load balancer for each count of processes.
#   bench/server/scale-out.sh [--duration 10s] [--connections 128] [--server BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
duration=10s
connections=128
server=""
while [ $# -gt 0 ]; do
  case "$1" in
    --duration) duration=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    *) echo "usage: $0 [--duration 10s] [--connections 128] [--server BINARY]" >&2; exit 2 ;;
  esac
done

command -v wrk >/dev/null && [ -x /usr/sbin/nginx ] || "$root/scripts/install-deps"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quoxle-server quoxle-server-seed >/dev/null
[ -n "$server" ] || server="$build/src/server/quoxle-server"

# With 15 cores: two for each of the three processes, four for nginx, three for wrk, the rest
# PostgreSQL's (one process answers list pages faster than two cores of nginx pass them on).
# With 4 to 14 (run it under taskset): the processes share two, nginx and wrk share one, and
# PostgreSQL has the rest, so the figures compare the counts of processes at the same CPU.
mapfile -t usable < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (i = $1; i <= $2; i++) print i; else print $1 }')
if [ "${#usable[@]}" -ge 15 ]; then
  node_cores=("${usable[0]},${usable[1]}" "${usable[2]},${usable[3]}" "${usable[4]},${usable[5]}")
  nginx_cores="${usable[6]},${usable[7]},${usable[8]},${usable[9]}"
  wrk_cores="${usable[10]},${usable[11]},${usable[12]}"
  db_cores=$(IFS=,; echo "${usable[*]:13}")
elif [ "${#usable[@]}" -ge 4 ]; then
  shared="${usable[0]},${usable[1]}"
  node_cores=("$shared" "$shared" "$shared")
  nginx_cores="${usable[2]}"
  wrk_cores="${usable[2]}"
  db_cores=$(IFS=,; echo "${usable[*]:3}")
else
  echo "scale-out: needs 4 cores at least, has ${#usable[@]}" >&2
  exit 1
fi
nginx_workers=$(tr ',' '\n' <<< "$nginx_cores" | wc -l)
wrk_threads=$(tr ',' '\n' <<< "$wrk_cores" | wc -l)

work=$(mktemp -d /tmp/quoxle-scale.XXXXXX)
chmod 755 "$work"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$work"
  as_owner=(runuser -u postgres --)
fi
pids=()
stop_nodes() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() {
  stop_nodes
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"${as_owner[@]}" "$pgbin/initdb" -D "$work/data" -U postgres -A trust --no-sync >/dev/null
"${as_owner[@]}" taskset -c "$db_cores" "$pgbin/pg_ctl" -D "$work/data" -l "$work/pg.log" -w \
  -o "-c listen_addresses= -k $work -c fsync=off -c max_connections=300" start >/dev/null
db="postgresql://postgres@/quoxle?host=$work"
"${as_owner[@]}" "$pgbin/createdb" -h "$work" -U postgres quoxle
echo "seeding $db"
"$build/bench/server/quoxle-server-seed" "$db" 1000 10000 > "$work/data.lua"
export QUOXLE_BENCH_DATA="$work/data.lua" QUOXLE_BENCH_DIR="$here"
player=$(awk -F'"' '/^    "/ { print $2; exit }' "$work/data.lua")

ports=(18291 18292 18293)
balancer=18290
start_nodes() {
  local count=$1 upstream=""
  for ((i = 0; i < count; i++)); do
    taskset -c "${node_cores[$i]}" "$server" --listen "127.0.0.1:${ports[$i]}" --db "$db" \
      --writes-per-minute 0 --max-connections-per-address 0 --trusted-proxy 127.0.0.1 \
      --server-url "http://127.0.0.1:$balancer/" 2> "$work/node$i.log" &
    pids+=($!)
    upstream+="    server 127.0.0.1:${ports[$i]};"$'\n'
  done
  cat > "$work/nginx.conf" <<CONF
worker_processes $nginx_workers;
pid $work/nginx.pid;
error_log $work/nginx.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $work; proxy_temp_path $work; fastcgi_temp_path $work;
  uwsgi_temp_path $work; scgi_temp_path $work;
  upstream levels {
$upstream    keepalive 256;
  }
  server {
    listen 127.0.0.1:$balancer;
    location / {
      proxy_pass http://levels;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Forwarded-For \$remote_addr;
    }
  }
}
CONF
  if [ -f "$work/nginx.pid" ]; then
    kill -HUP "$(cat "$work/nginx.pid")"
  else
    taskset -c "$nginx_cores" /usr/sbin/nginx -q -p "$work" -e "$work/nginx.log" -c "$work/nginx.conf"
  fi
  for ((i = 0; i < count; i++)); do
    for _ in $(seq 100); do
      curl -sf "http://127.0.0.1:${ports[$i]}/ready" >/dev/null && break
      sleep 0.1
    done
  done
  sleep 1
}

runs=0
declare -A rate p99
for count in 1 2 3; do
  start_nodes "$count"
  echo "== $count process(es) on cores ${node_cores[*]:0:$count}; nginx on $nginx_cores, wrk on $wrk_cores, PostgreSQL on $db_cores"
  for script in list mix; do
    runs=$((runs + 1))
    QUOXLE_BENCH_RUN=$runs taskset -c "$wrk_cores" wrk --latency -t "$wrk_threads" -c "$connections" \
      -d "$duration" -s "$here/$script.lua" "http://127.0.0.1:$balancer" > "$work/out"
    echo "-- $script"
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +(50|99)%' "$work/out" || true
    rate[$script$count]=$(awk '/Requests\/sec/ { print $2 }' "$work/out")
    p99[$script$count]=$(awk '$1 == "99%" { print $2 }' "$work/out")
  done
  stop_nodes
done
echo
echo "== summary (requests/s through nginx, $connections connections, p99)"
for count in 1 2 3; do
  echo "$count: list ${rate[list$count]} (${p99[list$count]}), mix ${rate[mix$count]} (${p99[mix$count]})"
done
