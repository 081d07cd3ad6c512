#!/usr/bin/env bash
# Regenerates the campaign levels from the plan below: each line asks quoxle-levels for one level
# of a given shortest length on a given board, so the campaign rises steadily in both. World 1
# level 1 is the hand-made tutorial level and is kept as it is.
# usage: make-campaign.sh QUOXLE_LEVELS OUT_DIR   (OUT_DIR gets World1/ World2/ World3/)
set -euo pipefail
tool=$1
out=$2

# world level moves rows cols ships colours blackholes teleports seed
plan=$(cat <<'PLAN'
1 2 2 3 3 2 2 0 no 1
1 3 2 4 3 2 2 0 no 1
1 4 3 3 3 3 2 0 no 1
1 5 3 4 3 3 2 0 no 1
1 6 3 4 4 3 3 0 no 1
1 7 4 4 3 3 2 0 no 1
1 8 4 4 4 3 3 0 no 1
1 9 4 5 4 4 3 0 no 1
1 10 4 5 4 4 2 0 no 1
1 11 5 4 4 3 3 0 no 1
1 12 5 5 4 4 3 0 no 1
1 13 5 5 4 4 2 0 no 1
1 14 5 6 4 4 3 0 no 1
1 15 6 5 4 4 3 0 no 1
1 16 6 5 4 5 3 0 no 1
1 17 6 6 4 5 3 0 no 1
1 18 6 6 5 5 4 0 no 1
1 19 6 6 5 5 3 0 no 1
1 20 7 5 4 4 3 0 no 1
1 21 7 6 4 5 3 0 no 1
1 22 7 6 5 5 4 0 no 1
1 23 7 6 5 6 3 0 no 1
1 24 7 7 5 5 3 0 no 1
1 25 7 7 5 6 4 0 no 1
1 26 8 6 4 5 3 0 no 1
1 27 8 6 5 5 4 0 no 1
1 28 8 6 5 6 3 0 no 1
1 29 8 7 5 6 4 0 no 1
1 30 8 7 5 6 3 0 no 1
2 1 2 3 3 2 2 1 no 1
2 2 2 4 3 2 2 2 no 1
2 3 3 4 3 2 2 2 no 1
2 4 3 4 3 3 2 2 no 1
2 5 3 4 4 3 3 3 no 1
2 6 4 4 3 3 2 2 no 1
2 7 4 4 4 3 3 3 no 1
2 8 4 5 4 4 3 3 no 1
2 9 4 5 4 4 2 4 no 1
2 10 5 4 4 3 3 3 no 1
2 11 5 5 4 4 3 3 no 1
2 12 5 5 4 4 2 4 no 1
2 13 5 6 4 4 3 4 no 1
2 14 6 5 4 4 3 3 no 1
2 15 6 5 4 5 3 4 no 1
2 16 6 6 4 5 3 4 no 1
2 17 6 6 5 5 4 5 no 1
2 18 7 5 4 4 3 3 no 1
2 19 7 6 4 5 3 4 no 1
2 20 7 6 5 5 4 5 no 1
2 21 7 6 5 6 3 5 no 1
2 22 7 7 5 5 3 6 no 1
2 23 8 6 4 5 3 4 no 1
2 24 8 6 5 5 4 5 no 1
2 25 8 6 5 6 3 6 no 1
2 26 8 7 5 6 4 6 no 1
2 27 8 7 5 6 3 7 no 1
2 28 9 6 5 5 3 5 no 1
2 29 9 6 5 6 4 6 no 1
2 30 9 7 5 6 3 7 no 1
3 1 2 3 3 2 2 0 yes 1
3 2 2 4 3 2 2 0 yes 1
3 3 3 4 3 2 2 1 yes 1
3 4 3 4 3 3 2 1 yes 1
3 5 3 4 4 3 3 2 yes 1
3 6 4 4 3 3 2 0 yes 1
3 7 4 4 4 3 3 2 yes 1
3 8 4 5 4 4 3 2 yes 1
3 9 5 4 4 3 3 0 yes 1
3 10 5 5 4 4 3 2 yes 1
3 11 5 5 4 4 2 3 yes 1
3 12 5 6 4 4 3 2 yes 1
3 13 6 5 4 4 3 0 yes 1
3 14 6 5 4 5 3 3 yes 1
3 15 6 6 4 5 3 3 yes 1
3 16 6 6 5 5 4 4 yes 1
3 17 7 5 4 4 3 0 yes 1
3 18 7 6 4 5 3 3 yes 1
3 19 7 6 5 5 4 4 yes 1
3 20 7 6 5 6 3 4 yes 1
3 21 8 6 4 5 3 0 yes 1
3 22 8 6 5 5 4 4 yes 1
3 23 8 6 5 6 3 5 yes 1
3 24 8 7 5 6 4 5 yes 1
3 25 9 6 5 5 3 0 yes 1
3 26 9 6 5 6 4 5 yes 1
3 27 9 7 5 6 3 6 yes 1
3 28 9 7 5 6 4 4 yes 1
3 29 10 6 5 6 4 0 yes 1
3 30 10 7 5 6 4 5 yes 1
PLAN
)

while read -r world level moves rows cols ships colours blackholes teleports seed; do
  mkdir -p "$out/World$world"
  rm -f "$out/World$world/$level"
  echo "World$world/$level: $moves moves on $rows x $cols" >&2
  # A seed whose candidates all miss moves on to the next one.
  until "$tool" generate --world "$world" --count 1 --first-number "$level" \
      --out "$out/World$world" --moves "$moves" --rows "$rows" --cols "$cols" --ships "$ships" \
      --colours "$colours" --blackholes "$blackholes" --teleports "$teleports" --seed "$seed" \
      2>/dev/null; do
    seed=$((seed + 1))
  done
done <<<"$plan"
