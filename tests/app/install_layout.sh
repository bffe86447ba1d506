#!/usr/bin/env bash
# `cmake --install` puts the game where a desktop and a software centre find it: the binary, the desktop
# entry matching the window's class, the icon in each size of the hicolor theme, AppStream metadata that
# validates, and the license of the font built into the binary.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix/install.txt" 2>&1 || { cat "$prefix/install.txt"; fail "install failed"; }

[ -x "$prefix/bin/korvane" ] || fail "no bin/korvane"
"$prefix/bin/korvane" --version 2>/dev/null | grep -q "^korvane [0-9]" || fail "the installed binary does not run"

entry="$prefix/share/applications/com.velmora.korvane.desktop"
[ -f "$entry" ] || fail "no desktop entry"
for line in "Type=Application" "Exec=korvane" "Icon=korvane" "StartupWMClass=korvane" "Terminal=false"; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q "^Categories=.*Game;" "$entry" || fail "the desktop entry is not in the Game category"

for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvane.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r a b c d e f g h < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(( (a << 24) | (b << 16) | (c << 8) | d ))
  height=$(( (e << 24) | (f << 16) | (g << 8) | h ))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done

metainfo="$prefix/share/metainfo/com.velmora.korvane.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metadata"
version=$("$prefix/bin/korvane" --version 2>/dev/null | cut -d' ' -f2)
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not name version $version"
command -v appstreamcli > /dev/null || fail "appstreamcli is missing (scripts/setup installs it)"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "the AppStream metadata does not validate"

[ -s "$prefix/share/doc/korvane/fonts-copyright" ] || fail "no license of the built-in font"
echo "install layout: ok"
