#!/usr/bin/env bash
# The built resources are what the sources make now: the text resources (levels, languages,
# particles) equal the source tree's file for file, and a file that no source makes (a level
# removed from the sources since the last build) is taken out with its emptied folder.
# Usage: built-resources-match.sh SOURCE_ASSETS BUILT_ASSETS PRUNE_SCRIPT
set -euo pipefail
src=$1 built=$2 prune=$3
fail() { echo "FAIL: $*"; exit 1; }

for part in Levels Localisation Particles; do
  diff <(cd "$src/$part" && find . -type f | sort) <(cd "$built/$part" && find . -type f | sort) ||
    fail "the built $part differ from the sources' (above: < sources, > built)"
done

# The pruning step on a scratch folder: a listed file stays, an unlisted one and its emptied
# folders go, a folder with a listed file stays.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/out/Levels/World1" "$scratch/out/Levels/World9/deeper"
echo 1 > "$scratch/out/Levels/World1/1"
echo 2 > "$scratch/out/Levels/World1/2"
echo 9 > "$scratch/out/Levels/World9/deeper/1"
printf 'Levels/World1/1\n' > "$scratch/list"
cmake -DFOLDER="$scratch/out" -DLIST="$scratch/list" -P "$prune" > "$scratch/log"
[ -f "$scratch/out/Levels/World1/1" ] || fail "a listed file was removed"
[ ! -e "$scratch/out/Levels/World1/2" ] || fail "an unlisted file stayed"
[ ! -e "$scratch/out/Levels/World9" ] || fail "an emptied folder stayed"
echo "PASS: the built text resources equal the sources; unlisted files are pruned"
