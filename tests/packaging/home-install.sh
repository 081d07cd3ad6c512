#!/usr/bin/env bash
# The game installed into a home folder without root rights (cmake --install --prefix
# ~/.local): the desktop menu's entry starts it without ~/.local/games on the PATH, no system
# unit lands there, and the uninstall leaves no file and no empty folder behind.
# Usage: home-install.sh BUILD_DIR SOURCE_DIR [OUTPUT_FOLDER]
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
out=${3:-$(mktemp -d)}
rm -rf "$out"
mkdir -p "$out/home"
fail() { echo "FAIL: $*"; exit 1; }
export HOME=$out/home
prefix=$HOME/.local
manifest=$out/install_manifest.txt

cmake --install "$build" --prefix "$prefix" > "$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "cmake --install"; }
cp "$build/install_manifest.txt" "$manifest"
[ ! -e "$prefix/lib/systemd" ] || fail "a system unit was installed into $prefix"
desktop=$prefix/share/applications/org.quoxle.Quoxle.desktop
exec_path=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$exec_path" = "$prefix/games/quoxle" ] || fail "Exec=$exec_path"
# As a desktop menu starts it: its own PATH, which has no ~/.local folder.
env -i HOME="$HOME" PATH=/usr/bin:/bin "$exec_path" --version > "$out/version.txt" ||
  fail "the menu's command does not start"

cmake -DMANIFEST="$manifest" -DPREFIX_FILE="$build/install_prefix.txt" \
  -P "$src/cmake/Uninstall.cmake" > "$out/uninstall.log" 2>&1 ||
  { cat "$out/uninstall.log"; fail "uninstall"; }
left=$(find "$prefix" -mindepth 1 | head -20)
[ -z "$left" ] || fail "left behind after the uninstall: $left"
echo "PASS: installed into $prefix and removed without a trace"
