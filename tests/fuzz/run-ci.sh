#!/bin/sh
# Runs one fuzz target the repeatable way, as CTest does: its seed corpus, then RUNS inputs mutated
# from SEED, from an empty work folder, so that the same build always gives the same result.
#   run-ci.sh TARGET WORK SEEDS SEED RUNS
set -eu
target=$1 work=$2 seeds=$3 seed=$4 runs=$5
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
# Compared values, pointers among them, become mutation material: address randomisation is turned
# off where the system allows it. The RSS watcher thread is off too, as its allocations shift the
# heap; -malloc_limit_mb still stops a huge allocation.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  set -- setarch "$(uname -m)" -R "$target"
else
  echo "run-ci.sh: address randomisation cannot be turned off here, runs may differ" >&2
  set -- "$target"
fi
exec "$@" -seed="$seed" -runs="$runs" -reload=0 -timeout=30 -rss_limit_mb=0 -malloc_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds"
