#!/usr/bin/env bash
# The font is part of the game: with the system's DejaVu folder hidden (an empty folder mounted over it, in
# a mount namespace of this run only), the game still loads its font and logs no font error. Skipped (77)
# where this user may not make a mount namespace.
set -u
game=$1
fonts=/usr/share/fonts/truetype/dejavu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_STATE_HOME="$dir/state" XDG_CONFIG_HOME="$dir/config"

if ! unshare -m --propagation private true 2> /dev/null; then
  echo "no mount namespace here; skipped"
  exit 77
fi
unshare -m --propagation private sh -c '
  if [ -d "$1" ]; then mount -t tmpfs none "$1" || exit 3; fi
  [ -z "$(ls -A "$1" 2> /dev/null)" ] || exit 3
  exec "$2" --headless --frames 30 --data-dir "$3"
' sh "$fonts" "$game" "$dir/data" > "$dir/out.txt" 2> "$dir/err.txt"
status=$?
[ "$status" -ne 3 ] || { echo "could not hide $fonts; skipped"; exit 77; }
[ "$status" -eq 0 ] || { cat "$dir/err.txt"; echo "exit status $status"; exit 1; }
log="$XDG_STATE_HOME/korvane/korvane.log"
grep -q "headless run of" "$log" || { echo "no summary in the log"; exit 1; }
if grep -Eq "\[(error|warning)\] Font:" "$log"; then
  grep -E "\[(error|warning)\] Font:" "$log"
  echo "the font did not load from the binary"
  exit 1
fi
echo "built-in font: ok"
