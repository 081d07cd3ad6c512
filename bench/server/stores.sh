#!/usr/bin/env bash
# The mix flat out on a SQLite store and on a PostgreSQL one, in turns in one run, on the same
# cores: the service and the PostgreSQL server share --cores, wrk runs on --wrk-cores. The
# PostgreSQL server is a throwaway cluster with its default durability (fsync and
# synchronous_commit on), as SQLite's store syncs its commits too. Prints each run's figures,
# then each round's ratio of PostgreSQL to SQLite.
#   bench/server/stores.sh [--rounds 3] [--duration 8s] [--connections 256] [--cores 2,3]
#                          [--wrk-cores 4,5] [--server BINARY] [-- SERVICE OPTIONS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=3
duration=8s
connections=256
server=""
mapfile -t usable < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (i = $1; i <= $2; i++) print i; else print $1 }')
cores="${usable[0]},${usable[1]}"
wrk_cores="${usable[2]},${usable[3]}"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --wrk-cores) wrk_cores=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--rounds N] [--duration 8s] [--connections N] [--cores A,B] [--wrk-cores C,D] [--server BINARY] [-- SERVICE OPTIONS...]" >&2
       exit 2 ;;
  esac
done
threads=$(echo "$cores" | tr ',' '\n' | wc -l)
command -v wrk >/dev/null || "$root/scripts/install-deps"
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "stores: PostgreSQL server binaries not found" >&2; exit 1; }

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quoxle-server quoxle-server-seed >/dev/null
[ -n "$server" ] || server="$build/src/server/quoxle-server"

work=$(mktemp -d /tmp/quoxle-stores.XXXXXX)
chmod 755 "$work"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/pg" && chown postgres: "$work/pg"
  as_owner=(runuser -u postgres --)
fi
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"${as_owner[@]}" "$pgbin/initdb" -D "$work/pg/data" -U postgres -A trust >/dev/null
taskset -c "$cores" "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" \
  -w -o "-c listen_addresses= -k $work/pg -c max_connections=200" start >/dev/null
psql=(psql -q -h "$work/pg" -U postgres -v ON_ERROR_STOP=1)
"${psql[@]}" -c "CREATE DATABASE bench"
postgres_url="postgresql://postgres@/bench?host=$work/pg"

declare -A url port
url[sqlite]="sqlite:$work/levels.db"
url[postgresql]=$postgres_url
port[sqlite]=18190
port[postgresql]=18191
# Seeding commits each level alone: unsynced here, synced again for the runs.
"${psql[@]}" -c "ALTER DATABASE bench SET synchronous_commit = off"
for store in sqlite postgresql; do
  echo "seeding $store"
  "$build/bench/server/quoxle-server-seed" "${url[$store]}" 1000 10000 > "$work/data-$store.lua"
done
"${psql[@]}" -c "ALTER DATABASE bench RESET synchronous_commit" -c "ANALYZE"
declare -A service
for store in sqlite postgresql; do
  taskset -c "$cores" "$server" --listen "127.0.0.1:${port[$store]}" --db "${url[$store]}" \
    --threads "$threads" --writes-per-minute 0 --max-connections-per-address 0 \
    --no-access-log "$@" 2> "$work/service-$store.log" &
  pids+=($!)
  service[$store]=$!
done
# CPU seconds (user + system) of the given processes and their threads.
cpu_seconds() {
  local ticks=0 pid
  for pid in "$@"; do
    ticks=$((ticks + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f", t / hz }'
}
postgres_processes() {
  local postmaster
  postmaster=$(head -n 1 "$work/pg/data/postmaster.pid")
  echo "$postmaster" $(pgrep -P "$postmaster")
}
sleep 1
echo "service and PostgreSQL on cores $cores, wrk on $wrk_cores, $connections connections, $duration a run"

export QUOXLE_BENCH_DIR="$here"
declare -A rate p99
for round in $(seq "$rounds"); do
  for store in sqlite postgresql; do
    echo "== round $round, $store (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    service_before=$(cpu_seconds "${service[$store]}")
    database_before=$(cpu_seconds $(postgres_processes))
    QUOXLE_BENCH_DATA="$work/data-$store.lua" QUOXLE_BENCH_RUN=$round \
      taskset -c "$wrk_cores" wrk --latency -t 2 -c "$connections" -d "$duration" \
      -s "$here/mix.lua" "http://127.0.0.1:${port[$store]}" > "$work/out"
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +(50|99)%' "$work/out" || true
    rate[$store$round]=$(awk '/Requests\/sec/ { print $2 }' "$work/out")
    p99[$store$round]=$(awk '$1 == "99%" { print $2 }' "$work/out")
    requests=$(awk '/requests in/ { print $1 }' "$work/out")
    awk -v s0="$service_before" -v s1="$(cpu_seconds "${service[$store]}")" \
      -v d0="$database_before" -v d1="$(cpu_seconds $(postgres_processes))" -v n="$requests" \
      'BEGIN { printf "CPU per request: service %.1f us, PostgreSQL server %.1f us\n",
               (s1 - s0) * 1e6 / n, (d1 - d0) * 1e6 / n }'
  done
done

echo
echo "== summary (mix flat out, PostgreSQL / SQLite in the same round)"
for round in $(seq "$rounds"); do
  awk -v s="${rate[sqlite$round]}" -v p="${rate[postgresql$round]}" -v r="$round" \
    -v sp="${p99[sqlite$round]}" -v pp="${p99[postgresql$round]}" \
    'BEGIN { printf "round %d: SQLite %.0f req/s (p99 %s), PostgreSQL %.0f req/s (p99 %s): %.2f x\n", r, s, sp, p, pp, p / s }'
done
