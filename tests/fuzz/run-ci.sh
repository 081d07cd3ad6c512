#!/bin/sh
# Runs one fuzz target the repeatable way, as CTest does: its seed corpus, then RUNS inputs mutated
# from SEED, from an empty work folder, so that the same build always gives the same result.
#   run-ci.sh TARGET WORK SEEDS SEED RUNS
set -eu
target=$1 work=$2 seeds=$3 seed=$4 runs=$5
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
# What makes runs differ is left out: compared values as mutation material (-use_cmp=0: pointers
# among them, and runs with it do not repeat even at fixed addresses), address randomisation where
# the system lets it be turned off, and the RSS watcher thread, whose allocations shift the heap
# (-malloc_limit_mb still stops a huge allocation). Exploratory runs (scripts/fuzz) keep them all.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  set -- setarch "$(uname -m)" -R "$target"
else
  echo "run-ci.sh: address randomisation cannot be turned off here, runs may differ" >&2
  set -- "$target"
fi
exec "$@" -seed="$seed" -runs="$runs" -reload=0 -use_cmp=0 -timeout=30 -rss_limit_mb=0 -malloc_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds"
