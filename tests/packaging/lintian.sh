#!/usr/bin/env bash
# Both Debian packages, made by cpack from this build tree, as lintian checks them: no error.
# Warnings are printed (and kept in OUTPUT_FOLDER) without failing.
# Usage: lintian.sh BUILD_DIR [OUTPUT_FOLDER]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
command -v lintian > /dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out/pkg" > "$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
status=0
for deb in "$out"/pkg/*.deb; do
  name=$(basename "$deb")
  # Root is warned against running lintian, which is all that line says.
  lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' > "$out/$name.lintian" || true
  cat "$out/$name.lintian"
  if grep -q '^E: ' "$out/$name.lintian"; then
    echo "FAIL: lintian finds errors in $name"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "PASS: lintian finds no error in $(cd "$out/pkg" && echo *.deb)"
exit "$status"
