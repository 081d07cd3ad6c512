#!/usr/bin/env bash
# The game's Debian package, made by cpack from this build tree and unpacked into a scratch
# root (no root rights, nothing installed on the machine): its desktop entry, icon and
# metainfo file are where a desktop looks and pass the validators, and the unpacked game runs
# headless from another folder, reading its own data folder.
# Usage: installed-game.sh BUILD_DIR [OUTPUT_FOLDER]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
command -v dpkg-deb > /dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }
rm -rf "$out"
mkdir -p "$out/elsewhere"
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out/pkg" -D CPACK_COMPONENTS_ALL=game \
  > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/pkg/quoxle_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = quoxle ] || fail "$deb is not the game's package"
root=$out/root
dpkg-deb -x "$deb" "$root"

app=org.quoxle.Quoxle
desktop=$root/usr/share/applications/$app.desktop
metainfo=$root/usr/share/metainfo/$app.metainfo.xml
for f in "$root/usr/games/quoxle" "$root/usr/games/quoxle-levels" "$desktop" "$metainfo" \
         "$root/usr/share/doc/quoxle/copyright" "$root/usr/share/doc/quoxle/changelog.gz" \
         "$root/usr/share/man/man6/quoxle.6.gz" "$root/usr/share/man/man6/quoxle-levels.6.gz" \
         "$root/usr/share/quoxle/assets/Localisation/en"; do
  [ -e "$f" ] || fail "the package has no ${f#"$root"}"
done
# The packaged levels are the sources' levels, no more (a removed one is not shipped).
src=$(cd "$(dirname "$0")/../.." && pwd)
diff <(cd "$src/assets/Levels" && find . -type f | sort) \
  <(cd "$root/usr/share/quoxle/assets/Levels" && find . -type f | sort) ||
  fail "the packaged levels differ from the sources' (above: < sources, > packaged)"
icon=$(sed -n 's/^Icon=//p' "$desktop")
# Exec names the program by its full path: a desktop whose PATH lacks /usr/games finds it too.
exec_path=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$exec_path" = /usr/games/quoxle ] && [ -x "$root$exec_path" ] || fail "Exec=$exec_path"
grep -q "OFL-1.1" "$root/usr/share/doc/quoxle/copyright" || fail "the font's licence is not shipped"
for size in 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}x${size} icon named $icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$(file "$png")"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry"
else
  echo "note: desktop-file-validate is not installed, desktop entry not validated"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$metainfo" > "$out/appstream.log" 2>&1 ||
    { cat "$out/appstream.log"; fail "metainfo"; }
else
  echo "note: appstreamcli is not installed, metainfo not validated"
fi

# Played from another folder with a fresh data folder; the screenshot path is relative to it.
cd "$out/elsewhere"
status=0
"$root/usr/games/quoxle" --headless --frames 30 --screenshot x.png --data-dir "$out/data" \
  > "$out/game.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$out/game.log"; fail "the unpacked game exited with $status"; }
file x.png | grep -q "PNG image data" || fail "no screenshot written"

# Its resources are the unpacked data folder's, not the build tree's: without their English
# texts it stops and names that folder.
mv "$root/usr/share/quoxle/assets/Localisation/en" "$out/en"
status=0
"$root/usr/games/quoxle" --headless --frames 1 --data-dir "$out/data" > "$out/game2.log" 2>&1 ||
  status=$?
[ "$status" -eq 1 ] && grep -qF "$root/usr/share/quoxle/assets has no" "$out/game2.log" ||
  { cat "$out/game2.log"; fail "the unpacked game does not read its own data folder"; }
echo "PASS: $(basename "$deb") unpacked into $root runs headless; screenshot $out/elsewhere/x.png"
